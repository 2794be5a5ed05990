// Sets one of an entity's switches (redefine, supertype) for as long as the guard lives, however
// the work in between ends.
#pragma once

#include <cstdint>

#include "store/ToEntityCv.h"

class EntitySwitchGuard {
 public:
  typedef void (ToEntityCv::*Setter)(std::int32_t);

  EntitySwitchGuard(ToEntityCv* entity, Setter set) : entity_(entity), set_(set) { (entity_->*set_)(1); }
  ~EntitySwitchGuard() { (entity_->*set_)(0); }
  EntitySwitchGuard(const EntitySwitchGuard&) = delete;
  EntitySwitchGuard& operator=(const EntitySwitchGuard&) = delete;

 private:
  ToEntityCv* entity_;
  Setter set_;
};
