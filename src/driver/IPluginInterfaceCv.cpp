/*
 * Answers the two plug-in description and path queries with cErrNotImplemented, without reading
 * their word arguments.
 */
#include "driver/IPluginInterfaceCv.h"

namespace Corvane {

void IPluginInterfaceCv::GetPluginDescription(CvWord, CvWord, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void IPluginInterfaceCv::GetPluginFullFilePath(CvWord, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

}  // namespace Corvane
