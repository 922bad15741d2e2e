// The launcher's own small XML reader for .prq files: one pass over a whole
// document held in memory, start tags with their attributes, end tags and
// text delivered to a handler. It accepts a fixed subset of XML, reports no
// errors and never reads beyond its text. Pure code.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "foundation/stringx.h"

namespace sax {

// Element and attribute names are compared exactly, with case.
typedef lk::stringx_exact string;

// The attributes of one start tag, in document order.
class AttributeList {
 public:
  // The value of the first attribute of that name, or an empty string.
  string getValue(const wchar_t* name) const;
  int getLength() const { return int(items_.size() / 2); }
  const lk::stringx& getName(int index) const { return items_[2 * std::size_t(index)]; }

  void add(lk::stringx&& name, lk::stringx&& value) {
    items_.push_back(std::move(name));
    items_.push_back(std::move(value));
  }

 private:
  // Names and values alternate, in the launcher's common string type (the
  // comparisons are exact all the same).
  std::vector<lk::stringx> items_;
};

// What the reader calls, in document order.
class DocumentHandler {
 public:
  virtual void startDocument() = 0;
  virtual void startElement(const string& name, const AttributeList& attributes) = 0;
  virtual void endDocument() = 0;
  virtual void endElement(const string& name) = 0;
  virtual void ignorableWhitespace(const string& text, int start, int length) = 0;
  virtual void characters(const string& text, int start, int length) = 0;
  virtual ~DocumentHandler() {}
};

class Parser {
 public:
  // Reads the whole document and calls the handler; reports nothing. An
  // exception thrown by the handler (or a failed allocation) passes out.
  void parse(const string& text, DocumentHandler& handler);
};

// Replaces the five named references and numeric ones (decimal "&#65;",
// hexadecimal "&#x41;", low 16 bits of the code). A reference must end with
// ";" within the nine characters from its "&"; any other "&" and any
// unknown reference are copied as they stand.
string decode_entities(const wchar_t* text, std::size_t length);

}  // namespace sax
