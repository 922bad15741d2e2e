// An insertion-ordered map: the pairs live in a vector in the order they were
// added (for an INI file, the order of the file), and an ordered index maps
// each key to its position. Keys are unique; lookups use the key's own order,
// which for the launcher's string ignores the case of ASCII letters.
#pragma once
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

// The work on the index alone. Every map of the launcher has the same index
// type whatever its values are, so this code exists once; only moving the
// pairs themselves is made per value type. An order is a list of old
// positions: the pair at order[i] goes to position i.
template <class Index>
struct _vector_map_index {
  typedef std::vector<std::size_t> order;

  static const std::size_t none = std::size_t(-1);

  // The position recorded for the key, or `none`.
  static std::size_t position(const Index& index, const typename Index::key_type& key) {
    typename Index::const_iterator it = index.find(key);
    return it == index.end() ? none : std::size_t(it->second);
  }

  // Records a new key's position.
  static void add(Index& index, const typename Index::key_type& key, std::size_t pos) {
    index.insert(typename Index::value_type(key, typename Index::mapped_type(pos)));
  }

  // Forgets the key; false when it is absent, else `pos` is its position.
  static bool remove(Index& index, const typename Index::key_type& key, std::size_t& pos) {
    typename Index::iterator it = index.find(key);
    if (it == index.end()) return false;
    pos = std::size_t(it->second);
    index.erase(it);
    return true;
  }

  // The old positions in key order (keys are unique, so the order is stable).
  static order sorted(const Index& index) {
    order o(index.size());
    std::size_t n = 0;
    for (typename Index::const_iterator i = index.begin(); i != index.end(); ++i)
      o[n++] = std::size_t(i->second);
    return o;
  }

  // The positions 0 .. count-1 without `gone`.
  static order without(std::size_t count, std::size_t gone) {
    order o(count - 1);
    for (std::size_t i = 0; i < o.size(); ++i) o[i] = i < gone ? i : i + 1;
    return o;
  }

  // The positions 0 .. count-1 with `from` taken out and put directly after
  // `to` (from != to).
  static order moved_after(std::size_t count, std::size_t from, std::size_t to) {
    const std::size_t target = from < to ? to : to + 1;  // the anchor moves up when it followed
    order o(count);
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (i == target) {
        o[i] = from;
        continue;
      }
      if (next == from) ++next;
      o[i] = next++;
    }
    return o;
  }

  // Records the positions the pairs have after `o` is applied; `count` is
  // the number of pairs before.
  static void renumber(Index& index, const order& o, std::size_t count) {
    order new_position(count);
    for (std::size_t i = 0; i < o.size(); ++i) new_position[o[i]] = i;
    for (typename Index::iterator i = index.begin(); i != index.end(); ++i)
      i->second = typename Index::mapped_type(new_position[std::size_t(i->second)]);
  }

  // Gives the entry of `old_key` the key `new_key`. False when the old key
  // is absent or the new one belongs to another entry; else `pos` is the
  // entry's position.
  static bool rekey(Index& index, const typename Index::key_type& old_key,
                    const typename Index::key_type& new_key, std::size_t& pos) {
    typename Index::iterator it = index.find(old_key);
    if (it == index.end()) return false;
    typename Index::iterator other = index.find(new_key);
    if (other != index.end() && other != it) return false;
    typename Index::mapped_type p = it->second;
    index.erase(it);
    index.insert(typename Index::value_type(new_key, p));
    pos = std::size_t(p);
    return true;
  }
};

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
    std::size_t pos = positions::position(index_, key);
    return pos == positions::none ? nullptr : &items_[pos];
  }
  const value_type* find(const K& key) const {
    std::size_t pos = positions::position(index_, key);
    return pos == positions::none ? nullptr : &items_[pos];
  }
  bool contains(const K& key) const { return positions::position(index_, key) != positions::none; }

  // The existing pair of the key, unchanged; else a new pair with a default
  // value appended at the end.
  value_type& get_or_insert(const K& key) { return items_[get_or_insert_position(key)]; }
  // The same, giving the pair's position.
  std::size_t get_or_insert_position(const K& key) {
    std::size_t pos = positions::position(index_, key);
    if (pos != positions::none) return pos;
    items_.push_back(value_type(key, T()));
    positions::add(index_, key, items_.size() - 1);
    return items_.size() - 1;
  }

  // Removes the key's pair; every later pair moves up by one. False when the
  // key is absent.
  bool erase(const K& key) {
    std::size_t pos;
    if (!positions::remove(index_, key, pos)) return false;
    reorder(positions::without(items_.size(), pos));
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
    std::size_t pos;
    if (!positions::rekey(index_, old_key, new_key, pos)) return false;
    items_[pos].first = new_key;
    return true;
  }

  // Takes the key's pair out and puts it directly after the anchor's pair.
  // False when either key is absent; a key moved after itself stays put.
  bool move_after(const K& key, const K& anchor) {
    std::size_t from = positions::position(index_, key), to = positions::position(index_, anchor);
    if (from == positions::none || to == positions::none) return false;
    if (from != to) reorder(positions::moved_after(items_.size(), from, to));
    return true;
  }

  // Orders the pairs by key (ascending in the map's order, stable).
  void sort() { reorder(positions::sorted(index_)); }

 protected:
  typedef _vector_map_index<Index> positions;

  // Applies an order to the pairs and to the index; the pairs it leaves out
  // are dropped.
  void reorder(const typename positions::order& o) {
    positions::renumber(index_, o, items_.size());
    sequence moved;
    moved.reserve(o.size());
    for (std::size_t i = 0; i < o.size(); ++i) moved.push_back(std::move(items_[o[i]]));
    items_.swap(moved);
  }

  sequence items_;
  Index index_;
};

// The launcher's ordered map with a case-insensitive index.
template <class T, class K>
class vector_map_i : public _vector_map<T, K, map_i<unsigned long, K>> {};

}  // namespace lk
