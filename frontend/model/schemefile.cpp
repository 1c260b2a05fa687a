#include "schemefile.h"

#include "jsonwriter.h"
#include "scheme.h"

namespace Tenuro::Model {

QString schemeFileName(const QString &typed)
{
    QString name = typed.trimmed();
    if (name.isEmpty())
        name = QString::fromLatin1(DEFAULT_SCHEME_FILE_NAME);
    for (QChar &c : name) {
        if (QStringView(u"/\\?%*:|\"<>").contains(c))
            c = QLatin1Char('_');
    }
    return name + QStringLiteral(".json");
}

QByteArray schemeFileBytes(const Scheme &scheme)
{
    const std::string text = writeDocumentJson(scheme.data());
    return QByteArray(text.data(), qsizetype(text.size()));
}

SchemeFileRead readSchemeFile(const QByteArray &bytes)
{
    SchemeFileRead result;
    JsonParseResult parsed = parseJson(bytes);
    if (!parsed.ok) {
        result.reason = parsed.error;
        return result;
    }
    result.reason = checkSchemeDocument(parsed.value);
    if (!result.reason.isEmpty())
        return result;
    result.document = std::move(parsed.value);
    result.ok = true;
    return result;
}

} // namespace Tenuro::Model
