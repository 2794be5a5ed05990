// The three channel kinds, made once for each of the ten element types.
#include "kx/pvl/Strings.h"
#include "store/ToChaBlockCv.h"
#include "store/ToChaOneCv.h"
#include "store/ToChaVecCv.h"
#include "values/ToTimeCv.h"

#define OSTREVO_CHANNEL_INSTANTIATE(c)                \
  template class ToChaOneCv<ChannelElement<c>::Type>; \
  template class ToChaVecCv<ChannelElement<c>::Type>; \
  template class ToChaBlockCv<ChannelElement<c>::Type>;
OSTREVO_CHANNEL_CODES(OSTREVO_CHANNEL_INSTANTIATE)
#undef OSTREVO_CHANNEL_INSTANTIATE
