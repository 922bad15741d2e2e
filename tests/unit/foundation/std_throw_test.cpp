#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The library's failures still arrive as exceptions that a catch of
// std::exception takes, with the library's message, and allocation
// failures as std::bad_alloc.
TEST(StdThrowTest, LibraryFailuresStayCatchable) {
  std::vector<int> empty;
  std::string text = "abc";
  struct failure {
    const char* name;
    void (*raise)(std::vector<int>&, std::string&);
  } failures[] = {
      {"vector::at", [](std::vector<int>& v, std::string&) { (void)v.at(3); }},
      {"string::substr", [](std::vector<int>&, std::string& s) { (void)s.substr(9); }},
      {"stoul", [](std::vector<int>&, std::string&) { (void)std::stoul("zz"); }},
      {"vector::reserve", [](std::vector<int>& v, std::string&) { v.reserve(v.max_size() + 1); }},
  };
  for (const failure& f : failures) {
    bool caught = false;
    try {
      f.raise(empty, text);
    } catch (const std::exception& e) {
      caught = e.what() && *e.what();
    }
    EXPECT_TRUE(caught) << f.name;
  }
  EXPECT_THROW(std::__throw_bad_alloc(), std::bad_alloc);
}

}  // namespace
