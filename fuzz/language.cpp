// Language files: an XML document of <item key="K">text</item> entries under a root, and the
// text clean-up that the labels ask for through GetKey.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/foundation/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto table = Language::ReadXML(text);
    Language::dict = table;
    for (const auto& [key, value] : table) (void)Language::GetKey(key);
    // A key the table lacks shows itself.
    fuzzsupport::Require(table.count("\x01missing") || Language::GetKey("\x01missing") == "\x01missing",
                         "a key without text shows the key");
    Language::dict.reset();
    return 0;
}
