#include "kit/battle/Mission_Hooks.h"

namespace Varnak::Ostrak {

namespace {
// Function-local statics, so the shell's static initialiser may install before or after this file's.
Mission_Hooks& silent() {
    static Mission_Hooks hooks;
    return hooks;
}

Mission_Hooks*& installed() {
    static Mission_Hooks* current = &silent();
    return current;
}
}  // namespace

Mission_Hooks& Mission_Hooks::Get() { return *installed(); }

void Mission_Hooks::Install(Mission_Hooks* hooks) { installed() = hooks ? hooks : &silent(); }

}  // namespace Varnak::Ostrak
