#pragma once

#include "json.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace Tenuro::Model {

class Scheme;

constexpr const char *DEFAULT_SCHEME_FILE_NAME = "tenuro-graph";

// The file name "Сохранить JSON" offers for what the user typed: trimmed, default when blank,
// / \ ? % * : | " < > replaced by underscores, ".json" always appended.
QString schemeFileName(const QString &typed);

// data() written as compact JSON, straight from the scheme (the autosave builds this on every
// change, so it skips the intermediate document).
void appendSchemeCompactJson(std::string &out, const Scheme &scheme);

// The scheme document in the file layout, as UTF-8.
QByteArray schemeFileBytes(const Scheme &scheme);

struct SchemeFileRead
{
    bool ok = false;
    Json document;
    QString reason; // why the document is refused, when !ok
};

// Parses a scheme file's bytes (a leading byte-order mark is skipped) and checks the refusal rules.
SchemeFileRead readSchemeFile(const QByteArray &bytes);

} // namespace Tenuro::Model
