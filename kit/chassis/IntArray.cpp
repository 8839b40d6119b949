/*
 * Registers the integer list with the type registry under the field name intArray.
 */
#include "kit/chassis/IntArray.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<IntArray> reg("IntArray", [](platform::TypeBuilder<IntArray>& t) {
    t.field("intArray", &IntArray::intArray);
});
}  // namespace

}  // namespace Varnak::Ostrak
