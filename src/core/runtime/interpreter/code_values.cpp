// Literals, lists and assignments.
#include <string>
#include <vector>

#include "core/runtime/interpreter/compile.h"

namespace mora {
namespace {

ValueRef literalValue(const Token& tok) {
  if (tok.Flag) {  // a byte string: one byte per code point, its low eight bits
    std::string bytes;
    bytes.reserve(tok.Text.size());
    for (char32_t cp : tok.Text) bytes += static_cast<char>(cp & 0xFF);
    return Value::newString(std::move(bytes));
  }
  return Value::newString(tok.utf8());
}

class ListCode final : public Code {
 public:
  explicit ListCode(const Node& n) : items_(compileAll(n.L)) {}
  ValueRef run(State& st) const override {
    std::vector<ValueRef> items;
    items.reserve(items_.size());
    for (const CodePtr& item : items_) items.push_back(item->run(st));
    return Value::newList(std::move(items));
  }

 private:
  std::vector<CodePtr> items_;
};

class AssignCode final : public Code {
 public:
  explicit AssignCode(const Node& n) : id_(n.T->nameId()), value_(compile(*n.A)) {}
  ValueRef run(State& st) const override {
    st.Set(id_, value_->run(st));
    return st.EmptyString;
  }

 private:
  NameId id_;
  CodePtr value_;
};

}  // namespace

CodePtr compileLiteral(const Node& n) {
  if (n.T->Tag == TokenTag::Variable) return std::make_unique<VarCode>(n.T->nameId());
  return std::make_unique<ConstCode>(literalValue(*n.T));
}

CodePtr compileList(const Node& n) { return std::make_unique<ListCode>(n); }

CodePtr compileAssign(const Node& n) { return std::make_unique<AssignCode>(n); }

}  // namespace mora
