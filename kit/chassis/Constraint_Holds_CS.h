#pragma once
// Who holds which freeze bits of a hull's body: the soft landing, the parking brake and the track
// belt's settling each own their bits, and the body's constraints are always their union, so one
// holder letting go never frees what another still holds.
#include <array>
#include <cstdint>

#include "platform/core/component.h"

namespace platform { class Rigidbody; }

namespace Varnak::Ostrak {

class Constraint_Holds_CS : public platform::Component {
public:
    enum class Holder { Soft_Landing, Parking_Brake, Track_Belt };

    /// Sets `holder`'s bits (replacing what it held) on the body's object and applies the union.
    static void Hold(platform::Rigidbody& body, Holder holder, uint32_t bits);
    /// Drops `holder`'s bits only.
    static void Release(platform::Rigidbody& body, Holder holder);
    /// Drops every hold (the wreck falls free).
    static void Release_All(platform::Rigidbody& body);

    uint32_t Held(Holder holder) const { return bits[static_cast<size_t>(holder)]; }
    uint32_t Union() const;

    /// The holder of the body's object, made on first use (a driver makes it at its start, so the
    /// first stop in a battle adds no component).
    static Constraint_Holds_CS& Of(platform::Rigidbody& body);

private:
    void Apply(platform::Rigidbody& body) const;
    std::array<uint32_t, 3> bits{};
};

}  // namespace Varnak::Ostrak
