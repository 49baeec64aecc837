#pragma once

#include <QString>

namespace quarn {

// The text with secrets masked: "Bearer <token>", "token=<value>" (any key naming a token,
// signature, credential, secret or nonce, as in a signed link's query) and the values of
// such JSON members ("access_token": "...").
QString maskSecrets(const QString& text);

// Installs the process's message handler that masks every log line before the previous
// handler prints it. Calling it again has no further effect.
void installLogMasking();

}  // namespace quarn
