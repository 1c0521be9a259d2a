#include "core/runtime/builtins/strings_format.h"

#include "core/utf8.h"

namespace mora {
namespace {

class Formatter {
 public:
  Formatter(std::u32string_view tmpl, std::span<const ValueRef> values, const Params& named)
      : tmpl_(tmpl), values_(values), named_(named) {}

  std::string run() {
    while (pos_ < tmpl_.size()) {
      const char32_t c = tmpl_[pos_++];
      if (c == U'$') {
        placeholder();
      } else {
        appendUtf8(out_, c);
      }
    }
    // Moves the result out, so a Formatter serves one run.
    return std::move(out_);
  }

 private:
  // Called just after a `$`.
  void placeholder() {
    if (pos_ == tmpl_.size()) {
      out_ += '$';
      return;
    }
    const char32_t c = tmpl_[pos_++];
    if (c == U'$') {
      out_ += '$';
    } else if (c == U'%') {
      // Once the values run out, `$%` adds nothing; surplus values are ignored.
      if (nextValue_ < values_.size()) out_ += values_[nextValue_++]->ToString();
    } else if (c == U'{') {
      namedPlaceholder();
    } else {
      out_ += '$';
      appendUtf8(out_, c);
    }
  }

  // Called just after `${`; an unclosed brace copies the rest of the template.
  void namedPlaceholder() {
    const size_t close = tmpl_.find(U'}', pos_);
    const std::u32string_view rest = tmpl_.substr(
        pos_, close == std::u32string_view::npos ? std::u32string_view::npos : close - pos_);
    const std::string name = toUtf8(rest);
    if (close == std::u32string_view::npos) {
      out_ += "${" + name;
      pos_ = tmpl_.size();
      return;
    }
    pos_ = close + 1;
    if (const ValueRef v = named_.get(name)) {
      out_ += v->ToString();
    } else {
      out_ += "${" + name + "}";
    }
  }

  // The template, values and named parameters are borrowed and must outlive the run.
  std::u32string_view tmpl_;
  std::span<const ValueRef> values_;
  const Params& named_;
  size_t pos_ = 0;
  size_t nextValue_ = 0;
  std::string out_;
};

}  // namespace

std::string formatString(std::u32string_view tmpl, std::span<const ValueRef> values,
                         const Params& named) {
  return Formatter(tmpl, values, named).run();
}

}  // namespace mora
