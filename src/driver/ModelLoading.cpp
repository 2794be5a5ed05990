#include "driver/ModelLoading.h"

#include <exception>
#include <new>

#include "driver/ExchangeRecords.h"
#include "driver/ToNamedValueExCv.h"
#include "driver/ToPluginHolderCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// "<modelfile" before the attribute text and "</modelfile>" after the path;
// neither is compared.
constexpr std::uint32_t kOpening = 10;
constexpr std::uint32_t kClosing = 12;
constexpr std::uint32_t kShortest = 24;

const WideString& Blanks() {
  static const WideString blanks(" \n\r\t");
  return blanks;
}

const unsigned short* BuildModel() {
  static const WideString text("buildmodel=");
  return text.CStr();
}
constexpr std::uint32_t kBuildModelLength = 11;

const WideString& RemoveFlag() {
  static const WideString flag("RemoveUnusedAttributes=\"YES\"");
  return flag;
}

}  // namespace

const WideString& BaseModelKind() {
  static const WideString kind("ASAM");
  return kind;
}

const WideString& BaseModelVersion() {
  static const WideString version("29");
  return version;
}

WideString TrimLeadingChars(const WideString& text, const WideString& set) {
  const std::uint32_t first = text.FindFirstNotOf(set);
  return first == WideString::npos ? WideString() : text.Substr(first);
}

WideString FirstText(const ToNamedValueExCv& value) {
  const ToValueExCv& array = value.Value();
  if (array.GetType() != dtText || array.GetCount() < 1 || array.GetData() == nullptr) return WideString();
  return WideFromAnsi(*static_cast<const NarrowString*>(array.GetData()));
}

bool ParseModelFile(ToStructureCv& model, ToPluginHolderCv& plugin, const WideString& text,
                    Corvane::ToIntMsgCv& status) {
  if (text.Length() < kShortest) {
    status.SetCode(cErrModelText);
    return false;
  }
  if (model.CountEntities() != 0) return false;
  bool changed = false;
  try {
    const WideString inner = text.Substr(kOpening, text.Length() - kOpening - kClosing);
    const std::uint32_t close = inner.Find('>');
    if (close == WideString::npos) {
      status.SetCode(cErrModelText);
      return false;
    }
    const WideString path = inner.Substr(close + 1);
    const WideString attributes = TrimLeadingChars(inner.Substr(0, close), Blanks());
    bool remove = false;
    changed = true;
    try {
      if (attributes.Length() >= kBuildModelLength &&
          attributes.CompareNoCase(0, kBuildModelLength, BuildModel(), kBuildModelLength) == 0) {
        model.Import(BaseModelKind(), BaseModelVersion());
        remove = attributes.Find(RemoveFlag(), kBuildModelLength) != WideString::npos;
      }
      model.Import(WideString("EXP"), path);
      status.SetCode(cErrOk);
    } catch (cErrCodeCv code) {
      status.SetCode(code);
    }
    (void)remove;
    (void)plugin;
    // The store's name mappings, the removal of unmapped attributes and the
    // alias names are completed with the name maps.
  } catch (const std::bad_alloc&) {
    status.SetCode(cErrOutOfMemory);
  } catch (const std::exception&) {
    status.SetCode(cErrDataType);
  }
  return changed;
}
