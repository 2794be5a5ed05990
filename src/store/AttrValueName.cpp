// The member of the read-request value that needs the attribute interface.
#include "store/IAttributeCv.h"
#include "values/ToValueCv.h"

WideString ToAttrValueCv::GetAttributeName() const { return GetAttribute()->GetStoredName(); }
