/*
 * Gives each object the shared token that weak handles watch and a rising id; a transform borrows
 * its game object's token.
 */
#include "platform/core/object.h"

#include "platform/core/game_object.h"

namespace platform {

namespace {
uint64_t nextId = 1;
}

Object::Object() : life_(std::make_shared<char>(0)), id_(nextId++) {}
Object::~Object() = default;

const std::shared_ptr<char>& lifeOf(const Object* o) { return o->life(); }
const std::shared_ptr<char>& lifeOf(const Transform* t) { return t->gameObject().life(); }

}  // namespace platform
