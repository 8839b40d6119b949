#pragma once
// Exhaust smoke and track dust: a particle system whose emission follows the speed of a reference
// body (the hull, a wheel), and whose smoke is fainter in a dimmer scene.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/curve.h"

namespace platform {
class ParticleSystem;
class Rigidbody;
}

namespace Varnak::Ostrak {

class Emission_Control_CS : public platform::Component {
public:
    static constexpr int Per_Time = 0;      ///< `Emission_Type`: particles per second
    static constexpr int Per_Distance = 1;  ///< `Emission_Type`: particles per metre travelled

    platform::Ref<platform::Rigidbody> Reference_Rigidbody;  ///< whose speed drives the emission; found by name when unset
    std::string Reference_Name;         ///< its object's name
    std::string Reference_Parent_Name;  ///< its parent's name, below the nearest body above this object
    float Max_Velocity = 7.0f;          ///< m/s where the curve reaches its end
    int Emission_Type = Per_Distance;   ///< Per_Distance or Per_Time
    platform::Curve Curve{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};  ///< share of Max_Rate over (speed / Max_Velocity)²
    float Max_Rate = 2.0f;                  ///< particles per metre (or per second) at the curve's value 1
    bool Adjsut_Alpha = true;               ///< smoke fainter when the sun is dimmer than standard
    float Standard_Light_Intensity = 1.4f;  ///< the sun intensity at which the smoke keeps its authored alpha
    float currentRate = 0.0f;               ///< the emission rate last applied

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);

private:
    platform::Ref<platform::ParticleSystem> thisParticleSystem;
    float maxVelocitySquared = 49.0f;
};

}  // namespace Varnak::Ostrak
