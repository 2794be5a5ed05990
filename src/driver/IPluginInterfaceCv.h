// The driver interface that the host reaches through the exports. Its slot
// order is binary: each export calls its operation through the slot.
#pragma once

#include <cstdint>

#include "driver/PluginFunctions.h"
#include "kx/pvl/Strings.h"
#include "values/ToIntMsgCv.h"

// These three are global types, while the declarations further down belong to Corvane. Declared in
// the other namespace, a name would stand for a different type and the signatures below would no
// longer match their implementations.
class ToValueCv;
class ToAttrValueCv;
class ToNamedValueCv;

namespace Corvane {

class IModelCv;
class IEntityCv;
class IAttributeCv;
class IPluginInstanceCv;

// A host object that names a selection of instances; the driver only reads
// the text that its first operation writes.
class ISelectionCv {
 public:
  virtual void GetSelectionText(WideString* text) = 0;

 protected:
  // Protected and not virtual: nobody can delete a selection through this interface, and no
  // destructor takes a place in the slot table beside GetSelectionText.
  ~ISelectionCv() = default;
};

// The number behind each operation is its position in the slot table. Inserting, removing or
// reordering a virtual function shifts the later ones, so that an export would reach the wrong
// operation. Operations that take a status report their outcome there.
class IPluginInterfaceCv {
 public:
  // Slot 0 stands where the deleting destructor stands in the host's ABI.
  virtual void DestroyDriverObject() = 0;                                     // 0
  virtual void Initialize(ToIntMsgCv* status) = 0;                            // 1
  virtual void SetParameter(const WideString* text, ToIntMsgCv* status) = 0;  // 2
  virtual void GetParameter(WideString* text, ToIntMsgCv* status) = 0;        // 3
  virtual void LoadModel(IModelCv* model, WideString* message, std::int32_t mode,
                         ToIntMsgCv* status) = 0;                                                      // 4
  // Arguments declared as CvWord have no type at this level. Their number is still part of the
  // slot's signature and must not change with the names.
  virtual void SaveModel(CvWord a, CvWord b, CvWord c, ToIntMsgCv* status) = 0;                        // 5
  // This query and the next have no status parameter, so the return value is all that the caller
  // learns.
  virtual std::int32_t DetermineSupportedFilterOp(std::uint32_t index) = 0;                            // 6
  virtual std::int32_t DetermineSupportedFunctions(std::uint32_t index) = 0;                           // 7
  virtual void SetDefaults(const ToNamedValueCv* values, std::int32_t count, ToIntMsgCv* status) = 0;  // 8
  virtual void CountInstances(IEntityCv* entity, ISelectionCv* selection, std::int32_t* count,
                              ToIntMsgCv* status) = 0;  // 9
  virtual void GetInstance(IEntityCv* entity, ISelectionCv* selection, CvWord passThrough, std::int32_t count,
                           std::int32_t* outWord, ToValueCv* instances, ToIntMsgCv* status) = 0;      // 10
  virtual void CreateInstance(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgCv* status) = 0;        // 11
  virtual void MakeExtern(CvWord a, CvWord b, ToIntMsgCv* status) = 0;                                // 12
  virtual void MakeIntern(CvWord a, CvWord b, CvWord c, ToIntMsgCv* status) = 0;                      // 13
  virtual void DeleteInstance(CvWord a, ToIntMsgCv* status) = 0;                                      // 14
  virtual std::int32_t IsInstanceIdValid(IPluginInstanceCv* instance) = 0;                            // 15
  virtual void GetValues(IPluginInstanceCv* instance, ToAttrValueCv* value, ToIntMsgCv* status) = 0;  // 16
  virtual void SetValues(CvWord a, CvWord b, ToIntMsgCv* status) = 0;                                 // 17
  virtual void CountValues(IPluginInstanceCv* instance, IAttributeCv* attribute, std::int32_t* count,
                           ToIntMsgCv* status) = 0;                                              // 18
  virtual void SetChannelLength(CvWord a, CvWord b, CvWord c, ToIntMsgCv* status) = 0;           // 19
  virtual void InsertInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgCv* status) = 0;  // 20
  virtual void DeleteInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgCv* status) = 0;  // 21
  virtual void Refresh() = 0;                                                                    // 22
  // Slots 23 and 24 are counterparts: the first writes the key of an identifier, the second takes
  // a key and writes an identifier through the double pointer.
  virtual void GetPersistentInstanceKey(IPluginInstanceCv* instance, WideString* key,
                                        ToIntMsgCv* status) = 0;  // 23
  virtual void GetInstanceByPersistentInstanceKey(const WideString* key, IPluginInstanceCv** instance,
                                                  ToIntMsgCv* status) = 0;  // 24
  virtual void SwitchLoggingOff(CvWord a, ToIntMsgCv* status) = 0;          // 25
  virtual void SetLoggingParameters(CvWord a, ToIntMsgCv* status) = 0;      // 26
  // The plug-in description and path queries have no implementation.
  virtual void GetPluginDescription(CvWord a, CvWord b, ToIntMsgCv* status);  // 27
  // Like slot 27 this is not pure: a driver class that does not override it still has a filled
  // slot, which answers cErrNotImplemented.
  virtual void GetPluginFullFilePath(CvWord a, ToIntMsgCv* status);           // 28

 protected:
  // A virtual destructor would add to the slot table and break the numbering above. Being
  // protected, this one also keeps callers from deleting through the interface; they go through
  // slot 0.
  ~IPluginInterfaceCv() = default;
};

}  // namespace Corvane
