#pragma once
// The owner's time-based second factor (RFC 6238 with HMAC-SHA-1, six digits, 30-second steps)
// and the Base32 text (RFC 4648, no padding) its secrets are kept in.
#include <string>
#include <string_view>

#include "app/core/platform.hpp"

namespace tw {

inline constexpr std::string_view kTotpIssuer = "Tillwick";

std::string base32Encode(const Bytes& bytes);
// Characters outside A-Z and 2-7 are dropped, not converted (so lower case gives nothing);
// bits left over after the last whole byte are discarded.
Bytes base32Decode(std::string_view text);

// 20 bytes from the secure random source, as 32 Base32 characters.
std::string generateTotpSecret();

// The key URI an authenticator app reads from the QR picture.
std::string buildOtpauthUri(std::string_view account, std::string_view secret,
                            std::string_view issuer = kTotpIssuer);

// The six-digit code of the 30-second step holding `timeMs` (milliseconds since 1970 UTC).
std::string totpCode(std::string_view secret, double timeMs);

// Whether `code` is the code of the current step or of the one before or after it.
bool verifyTotp(std::string_view secret, std::string_view code);

}  // namespace tw
