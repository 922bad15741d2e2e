// The .prq XML reader: declaration skip, one quote state for the whole
// document, tags, attributes, character data and entity references. Every
// scan is bounded by the text's length, never by a terminator.
#include "prerequisites/sax_parser.h"

namespace sax {

namespace {

const std::size_t npos = std::size_t(-1);

bool is_space(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

std::size_t find(const wchar_t* s, std::size_t n, const wchar_t* what, std::size_t from) {
  std::size_t m = lk::wlen(what);
  for (std::size_t i = from; i + m <= n; ++i) {
    std::size_t k = 0;
    while (k < m && s[i + k] == what[k]) ++k;
    if (k == m) return i;
  }
  return npos;
}

bool same(const wchar_t* s, std::size_t n, const wchar_t* word) {
  std::size_t m = lk::wlen(word);
  if (m != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] != word[i]) return false;
  return true;
}

int digit_value(wchar_t c, int base) {
  int d = -1;
  if (c >= L'0' && c <= L'9') d = c - L'0';
  else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
  else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
  return d;
}

// The character a reference stands for; `name` is the text between "&" and
// ";". False when it is neither one of the five names nor a number.
bool reference_char(const wchar_t* name, std::size_t n, wchar_t& out) {
  static const struct { const wchar_t* name; wchar_t ch; } named[] = {
      {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}};
  for (const auto& e : named)
    if (same(name, n, e.name)) {
      out = e.ch;
      return true;
    }
  if (n < 2 || name[0] != L'#') return false;
  int base = 10;
  std::size_t i = 1;
  if (name[1] == L'x') {
    base = 16;
    i = 2;
  }
  // Reading stops at the first character that is not a digit; only the low
  // 16 bits of the code are kept, so the arithmetic wraps there.
  std::uint32_t code = 0;
  bool any = false;
  for (; i < n; ++i) {
    int d = digit_value(name[i], base);
    if (d < 0) break;
    code = (code * std::uint32_t(base) + std::uint32_t(d)) & 0xFFFFu;
    any = true;
  }
  if (!any) return false;
  out = wchar_t(code);
  return true;
}

class Reader {
 public:
  Reader(const wchar_t* s, std::size_t n, DocumentHandler& h) : s_(s), n_(n), h_(h) {}
  void run();

 private:
  void tag(const wchar_t* t, std::size_t len);
  void attributes(const wchar_t* t, std::size_t p, std::size_t len, AttributeList& list);
  void character_data(const wchar_t* t, std::size_t len);

  const wchar_t* s_;
  std::size_t n_;
  DocumentHandler& h_;
};

void Reader::run() {
  std::size_t pos = 0;
  std::size_t decl = find(s_, n_, L"<?", 0);
  if (decl != npos) {
    std::size_t end = find(s_, n_, L"?>", decl + 2);
    if (end != npos) pos = end + 2;
  }
  h_.startDocument();
  bool in_quotes = false;
  std::size_t tag_start = npos;   // just after the "<" of the open tag
  std::size_t text_start = npos;  // just after the ">" of the last tag, until the next "<"
  for (std::size_t i = pos; i < n_; ++i) {
    wchar_t c = s_[i];
    if (c == L'"') {
      in_quotes = !in_quotes;
    } else if (in_quotes) {
      continue;
    } else if (c == L'<') {
      if (text_start != npos) character_data(s_ + text_start, i - text_start);
      text_start = npos;
      tag_start = i + 1;
    } else if (c == L'>' && tag_start != npos) {
      tag(s_ + tag_start, i - tag_start);
      tag_start = npos;
      text_start = i + 1;
    }
  }
  h_.endDocument();
}

void Reader::tag(const wchar_t* t, std::size_t len) {
  bool self_closing = len > 0 && t[len - 1] == L'/';
  if (self_closing) --len;
  std::size_t begin = (len > 0 && t[0] == L'/') ? 1 : 0;
  std::size_t end = begin;
  while (end < len && !is_space(t[end])) ++end;
  string name(t + begin, end - begin);
  if (begin == 1) {
    h_.endElement(name);
    return;
  }
  AttributeList list;
  attributes(t, end, len, list);
  h_.startElement(name, list);
  if (self_closing) h_.endElement(name);
}

void Reader::attributes(const wchar_t* t, std::size_t p, std::size_t len, AttributeList& list) {
  for (;;) {
    while (p < len && is_space(t[p])) ++p;
    std::size_t name_begin = p;
    while (p < len && !is_space(t[p]) && t[p] != L'=') ++p;
    if (p == name_begin) return;
    lk::stringx name(t + name_begin, p - name_begin);
    // The value lies between the next double quote and the one after it;
    // whatever stands before the opening quote ("=", blanks) is skipped.
    while (p < len && t[p] != L'"') ++p;
    lk::stringx value;
    if (p < len) {
      std::size_t value_begin = ++p;
      while (p < len && t[p] != L'"') ++p;
      string decoded = decode_entities(t + value_begin, p - value_begin);
      value = lk::stringx(decoded.data(), decoded.size());
      if (p < len) ++p;
    }
    if (!value.empty()) list.add(std::move(name), std::move(value));
  }
}

void Reader::character_data(const wchar_t* t, std::size_t len) {
  std::size_t i = 0;
  while (i < len) {
    bool space = is_space(t[i]);
    std::size_t j = i;
    while (j < len && is_space(t[j]) == space) ++j;
    string run = space ? string(t + i, j - i) : decode_entities(t + i, j - i);
    if (space) h_.ignorableWhitespace(run, 0, run.length());
    else h_.characters(run, 0, run.length());
    i = j;
  }
}

}  // namespace

string AttributeList::getValue(const wchar_t* name) const {
  const wchar_t* wanted = name ? name : L"";
  std::size_t n = lk::wlen(wanted);
  for (std::size_t i = 0; i + 1 < items_.size(); i += 2) {
    const lk::stringx& item = items_[i];
    if (item.size() == n && same(item.data(), n, wanted)) return string(items_[i + 1].data(), items_[i + 1].size());
  }
  return string();
}

string decode_entities(const wchar_t* text, std::size_t length) {
  // A reference is never shorter than its character: a buffer of the
  // input's length holds the result.
  std::vector<wchar_t> out(length + 1, L'\0');
  wchar_t* to = out.data();
  std::size_t i = 0;
  while (i < length) {
    wchar_t c = text[i];
    if (c == L'&') {
      std::size_t limit = length - i < 9 ? length : i + 9;
      std::size_t semi = npos;
      for (std::size_t j = i + 1; j < limit; ++j)
        if (text[j] == L';') {
          semi = j;
          break;
        }
      wchar_t decoded;
      if (semi != npos && reference_char(text + i + 1, semi - i - 1, decoded)) {
        *to++ = decoded;
        i = semi + 1;
        continue;
      }
    }
    *to++ = c;
    ++i;
  }
  return string(out.data(), std::size_t(to - out.data()));
}

void Parser::parse(const string& text, DocumentHandler& handler) {
  Reader(text.data(), text.size(), handler).run();
}

}  // namespace sax
