// Navigation components as data files name them.
#include "platform/core/describe.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_settings.h"

namespace platform {

namespace {

// Data files find the type and its fields by these strings, so renaming a string cuts off existing
// files while renaming a member does not. Values are registered as they are;
// NavMeshSettings::settings() replaces the ones out of range when a build reads them. Nothing
// refers to this constant: it registers during static initialisation, provided the object file is
// linked in.
const Register<NavMeshSettings> settingsType("NavMeshSettings", [](TypeBuilder<NavMeshSettings>& t) {
    t.base<Component>();
    t.field("agentRadius", &NavMeshSettings::agentRadius);
    t.field("agentHeight", &NavMeshSettings::agentHeight);
    t.field("agentMaxClimb", &NavMeshSettings::agentMaxClimb);
    t.field("agentMaxSlope", &NavMeshSettings::agentMaxSlope);
    t.field("cellSize", &NavMeshSettings::cellSize);
    t.field("cellHeight", &NavMeshSettings::cellHeight);
    t.field("tileSize", &NavMeshSettings::tileSize);
});

const Register<NavMeshAgent> agentType("NavMeshAgent", [](TypeBuilder<NavMeshAgent>& t) {
    t.base<Component>();
    t.field("speed", &NavMeshAgent::speed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
});

// The dimensions are registered regardless of the value of shape, so a change of shape in data
// needs no other registration.
const Register<NavMeshObstacle> obstacleType("NavMeshObstacle", [](TypeBuilder<NavMeshObstacle>& t) {
    t.base<Component>();
    t.field("shape", &NavMeshObstacle::shape);
    t.field("center", &NavMeshObstacle::center);
    t.field("size", &NavMeshObstacle::size);
    t.field("radius", &NavMeshObstacle::radius);
    t.field("height", &NavMeshObstacle::height);
    t.field("carving", &NavMeshObstacle::carving);
    t.field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold);
});

}  // namespace

}  // namespace platform
