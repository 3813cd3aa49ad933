/*
 * Raises the out-of-range error of ScaleToInt, quoting the value as it was before scaling.
 */
#include "commands/command_fields.h"

#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

void RaiseScaledOutOfRange(std::string_view where, double value) {
    throw Exception(Format("%s. Значение %g вне допустимого диапазона.", {where, value}));
}

}  // namespace kt2
