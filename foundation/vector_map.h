// An insertion-ordered map: the pairs live in a vector in the order they were
// added (for an INI file, the order of the file), and an ordered index maps
// each key to its position. Keys are unique; lookups use the key's own order,
// which for the launcher's string ignores the case of ASCII letters.
#pragma once
#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace lk {

// Orders keys by their compare(), so a case-insensitive string gives a
// case-insensitive index.
template <class K>
struct key_less_i {
  bool operator()(const K& a, const K& b) const { return a.compare(b) < 0; }
};

// Balanced ordered tree from key to value, case-insensitive for stringx.
template <class V, class K>
class map_i : public std::map<K, V, key_less_i<K>> {};

// The pairs in insertion order plus the index of their positions. References
// and pointers to pairs stay valid until the next insertion, erase or sort.
// A key must never be changed through them: rename() keeps the index right.
template <class T, class K, class Index>
class _vector_map {
 public:
  typedef std::pair<K, T> value_type;
  typedef std::vector<value_type> sequence;
  typedef typename sequence::iterator iterator;
  typedef typename sequence::const_iterator const_iterator;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  value_type& at(std::size_t pos) { return items_[pos]; }
  const value_type& at(std::size_t pos) const { return items_[pos]; }

  // The pair of the key, or null when it is absent.
  value_type* find(const K& key) {
    typename Index::iterator it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second];
  }
  const value_type* find(const K& key) const {
    typename Index::const_iterator it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second];
  }
  bool contains(const K& key) const { return index_.find(key) != index_.end(); }

  // The existing pair of the key, unchanged; else a new pair with a default
  // value appended at the end.
  value_type& get_or_insert(const K& key) { return items_[get_or_insert_position(key)]; }
  // The same, giving the pair's position.
  std::size_t get_or_insert_position(const K& key) {
    typename Index::iterator it = index_.find(key);
    if (it != index_.end()) return std::size_t(it->second);
    items_.push_back(value_type(key, T()));
    index_.insert(typename Index::value_type(key, typename Index::mapped_type(items_.size() - 1)));
    return items_.size() - 1;
  }

  // Removes the key's pair; every later pair moves up by one. False when the
  // key is absent.
  bool erase(const K& key) {
    typename Index::iterator it = index_.find(key);
    if (it == index_.end()) return false;
    std::size_t pos = std::size_t(it->second);
    index_.erase(it);
    items_.erase(items_.begin() + std::ptrdiff_t(pos));
    for (typename Index::iterator i = index_.begin(); i != index_.end(); ++i)
      if (std::size_t(i->second) > pos) --i->second;
    return true;
  }

  void clear() {
    items_.clear();
    index_.clear();
  }

  // Gives a pair a new key in place. False when the old key is absent or the
  // new one belongs to another pair; keys equal under the map's order are a
  // change of spelling only.
  bool rename(const K& old_key, const K& new_key) {
    typename Index::iterator it = index_.find(old_key);
    if (it == index_.end()) return false;
    typename Index::iterator other = index_.find(new_key);
    if (other != index_.end() && other != it) return false;
    typename Index::mapped_type pos = it->second;
    index_.erase(it);
    index_.insert(typename Index::value_type(new_key, pos));
    items_[std::size_t(pos)].first = new_key;
    return true;
  }

  // Takes the key's pair out and puts it directly after the anchor's pair.
  // False when either key is absent; a key moved after itself stays put.
  bool move_after(const K& key, const K& anchor) {
    typename Index::iterator a = index_.find(key), b = index_.find(anchor);
    if (a == index_.end() || b == index_.end()) return false;
    std::size_t from = std::size_t(a->second), to = std::size_t(b->second);
    if (from == to) return true;
    value_type moved = std::move(items_[from]);
    items_.erase(items_.begin() + std::ptrdiff_t(from));
    if (from < to) --to;  // the anchor moved up by one
    items_.insert(items_.begin() + std::ptrdiff_t(to + 1), std::move(moved));
    reindex();
    return true;
  }

  // Orders the pairs by key (ascending in the map's order, stable).
  void sort() {
    typename Index::key_compare less;
    std::stable_sort(items_.begin(), items_.end(),
                     [&less](const value_type& a, const value_type& b) { return less(a.first, b.first); });
    reindex();
  }

 protected:
  void reindex() {
    for (std::size_t i = 0; i < items_.size(); ++i)
      index_[items_[i].first] = typename Index::mapped_type(i);
  }

  sequence items_;
  Index index_;
};

// The launcher's ordered map with a case-insensitive index.
template <class T, class K>
class vector_map_i : public _vector_map<T, K, map_i<unsigned long, K>> {};

}  // namespace lk
