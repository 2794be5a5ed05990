// The reference-counted instance identifier handed to the host: what the
// plug-in said about an instance, with the entity's application name.
#pragma once

#include <cstdint>

#include "driver/IPluginInstanceCv.h"
#include "kx/pvl/Strings.h"
#include "values/ToIntMsgCv.h"

namespace Corvane {

class IEntityCv;

class ToIPluginInstanceImp final
    : public ComObjectCv<ToIPluginInstanceImp, IPluginInstanceCv, &IID_IPluginInstanceCv, true> {
 public:
  // A new identifier with count 1 and *status 0; null with *status 81 when
  // it cannot be made.
  static ToIPluginInstanceImp* Create(const WideString& firstText, std::int32_t id,
                                      const WideString& entityName, std::int32_t* status);

  WideString& GetFirstText(WideString& out) override;
  std::int32_t GetId() override;
  WideString& GetEntityName(WideString& out) override;
  void* GetBoundObject() override;
  std::int32_t SetFirstText(const WideString& text) override;
  void* PeekBoundObject() override;
  void* SetBoundObject(void* object) override;
  // Same id and entity name (case counts), and bound objects that are equal
  // or missing on either side; the first texts play no part. Null is never
  // the same.
  bool IsSame(IPluginInstanceCv* other) override;

 private:
  friend class ComObjectCv<ToIPluginInstanceImp, IPluginInstanceCv, &IID_IPluginInstanceCv, true>;
  // The last Release frees the object.
  void FreeSelf() { delete this; }
  ToIPluginInstanceImp(const WideString& firstText, std::int32_t id, const WideString& entityName,
                       std::int32_t* status);
  ~ToIPluginInstanceImp() = default;
  ToIPluginInstanceImp(const ToIPluginInstanceImp&) = delete;
  ToIPluginInstanceImp& operator=(const ToIPluginInstanceImp&) = delete;

  WideString firstText_;
  WideString entityName_;
  std::int32_t id_;
  void* bound_ = nullptr;
};

// Create under another name.
IPluginInstanceCv* CreatePluginInstance(const WideString& firstText, std::int32_t id,
                                        const WideString& entityName, std::int32_t* status);
// An identifier named after the entity (its slot 3) with the entity itself
// bound to it; null with code 16 in the status when none can be made.
IPluginInstanceCv* CreatePluginInstanceFor(const WideString& firstText, std::int32_t id, IEntityCv* entity,
                                           ToIntMsgCv* status);
// Releases a non-null identifier once.
void ReleasePluginInstance(IPluginInstanceCv* instance);

// The object as an instance identifier, with a reference added; null for null
// and for objects of another kind.
IPluginInstanceCv* AsPluginInstance(IUnknown* object);

// Lets the value arrays compare references of type 9 as instance identifiers:
// two different identifiers are equal by id and entity name (case counts).
void InstallPluginInstanceEquality();

}  // namespace Corvane
