// The shared argument parser and the help text it is described by.
#include "tools/lkpack/arguments.h"

namespace lkpack {
namespace {

// Turns a command's words into positional arguments and option values, and prints help from the
// same command_syntax that drives the parsing. parse_arguments first looks for a help request,
// then sorts the words one by one, looking options up by name, and checks the number of positional
// arguments last. Errors leave as usage_error, so a returned result has passed the checks unless
// its help flag is set.
const option_syntax* find_option(const command_syntax& syntax, const std::string& name) {
  for (const option_syntax& o : syntax.options)
    if (o.name == name) return &o;
  return nullptr;
}

// Words of `text` filled into lines of at most `width` columns, each line
// starting with `indent` blanks.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width) {
  std::string out, line;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(' ', from);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(from, end - from);
    from = end + 1;
    if (word.empty()) continue;
    // The 1 is the blank before the word. With indent 2 and width 79 a line holds up to 77
    // characters; a longer word is not split but gets a line of its own.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

}  // namespace

std::string parsed_args::get(const std::string& option, const std::string& fallback) const {
  auto it = values_.find(option);
  // A switch is stored with an empty value, so for a given switch this returns the empty string
  // and not the fallback; has() is the test for switches.
  return it == values_.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> parsed_args::all(const std::string& option) const {
  auto it = values_.find(option);
  return it == values_.end() ? std::vector<std::string>() : it->second;
}

parsed_args parse_arguments(const command_syntax& syntax, const std::vector<std::string>& args) {
  parsed_args out;
  // A separate pass before any check, so that a help request wins even after an unknown option. It
  // stops at "--", behind which "--help" is an ordinary argument.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      out.help = true;
      return out;
    }
  }
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A single "-" and an empty word count as positional arguments.
    if (options_end || a.size() < 2 || a[0] != '-') {
      out.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    const std::size_t eq = a.find('=');
    // Only the first '=' separates, so "--name=a=b" has the value "a=b". Without '=' eq is npos
    // and substr takes the whole word.
    const std::string name = a.substr(0, eq);
    const option_syntax* o = find_option(syntax, name);
    if (!o) throw usage_error("unknown option '" + name + "'");
    if (out.has(name) && !o->repeatable) throw usage_error("option '" + name + "' given more than once");
    if (o->value.empty()) {
      if (eq != std::string::npos) throw usage_error("option '" + name + "' takes no value");
      out.add(name, std::string());
    } else if (eq != std::string::npos) {
      out.add(name, a.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // Takes the next word whatever it looks like, even one that starts with a dash, and steps i
      // past it.
      out.add(name, args[++i]);
    } else {
      throw usage_error("option '" + name + "' needs a value (" + o->value + ")");
    }
  }
  // optional_positional must not exceed the number of placeholders, or the unsigned subtraction
  // wraps. Three placeholders with one optional accept two or three arguments.
  const std::size_t most = syntax.positional.size(), least = most - syntax.optional_positional;
  if (out.positional.size() > most) throw usage_error("unexpected argument '" + out.positional[most] + "'");
  // The count of arguments given is also the index of the first placeholder left unfilled.
  if (out.positional.size() < least) throw usage_error("missing argument " + syntax.positional[out.positional.size()]);
  return out;
}

std::string usage_line(const command_syntax& syntax) {
  std::string line = "lkpack " + syntax.name;
  for (std::size_t i = 0; i < syntax.positional.size(); ++i) {
    const bool optional = i >= syntax.positional.size() - syntax.optional_positional;
    line += optional ? " [" + syntax.positional[i] + "]" : " " + syntax.positional[i];
  }
  if (!syntax.options.empty()) line += " [options]";
  return line;
}

std::string command_help(const command_syntax& syntax) {
  std::string out = "usage: " + usage_line(syntax) + "\n\n" + wrapped(syntax.summary, 2, 79);
  if (!syntax.options.empty()) out += "\noptions:\n";
  for (const option_syntax& o : syntax.options) {
    std::string head = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
    out += head + "\n" + wrapped(o.help + (o.repeatable ? " May be given more than once." : ""), 6, 79);
  }
  // --help is not part of syntax.options, since parse_arguments handles it before looking options
  // up, so it is added here by hand.
  out += "  --help\n      Prints this text.\n";
  return out;
}

}  // namespace lkpack
