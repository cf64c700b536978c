#include "platform/names.h"

#include "core/Utf8.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

const NameRules SystemNameRules = LinuxNameRules;

std::string NfcName(const std::string& name) {
    // ASCII is its own normal form, and most names are ASCII: no call into ICU for them.
    if (IsAscii(name) || !ValidUtf8(name))
        return name;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return name;
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(name.size()));
    nfc->normalizeUTF8(0, icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), sink,
                       nullptr, status);
    return U_SUCCESS(status) ? out : name;
}
