// Template filling: `$%` takes the next value, `${Name}` a named one, `$$` is a dollar sign.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/runtime/interpreter/params.h"
#include "core/runtime/values/value.h"

namespace mora {

// Fills the template (given as code points) with the ToString texts of `values`, used in
// order, and of the entries of `named`, which must all carry a value. Anything that is not a
// complete placeholder is copied as written.
std::string formatString(std::u32string_view tmpl, std::span<const ValueRef> values,
                         const Params& named);

}  // namespace mora
