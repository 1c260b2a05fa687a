#include "settingsfile.h"

#include <model/atomicfile.h>

#include "model/json.h"
#include "model/jsonwriter.h"
#include "model/normalform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Tenuro::Host {

const char DEFAULT_SETTINGS_DOCUMENT[] = "{\n"
                                         "  \"theme\": \"aurora\",\n"
                                         "  \"graph\": {\n"
                                         "    \"nodes\": [],\n"
                                         "    \"edges\": [],\n"
                                         "    \"nextId\": 1\n"
                                         "  },\n"
                                         "  \"snapGridEnabled\": false,\n"
                                         "  \"src\": \"\",\n"
                                         "  \"dst\": \"\",\n"
                                         "  \"onlyPersons\": false\n"
                                         "}";

namespace {

constexpr QFileDevice::Permissions FILE_MODE_0644
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
      | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

SettingsRead readSettingsFile(const QString &path)
{
    SettingsRead result;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        result.modified = file.fileTime(QFileDevice::FileModificationTime);
        result.text = QString::fromUtf8(file.readAll());
        if (file.error() != QFileDevice::NoError)
            result.error = file.errorString();
        return result;
    }
    if (file.exists()) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray defaults(DEFAULT_SETTINGS_DOCUMENT);
    result.error = writeSettingsFile(path, defaults);
    if (result.error.isEmpty()) {
        result.text = QString::fromUtf8(defaults);
        result.modified = QFileInfo(path).lastModified();
    }
    return result;
}

QString normaliseSettingsPayload(const QByteArray &payload, QByteArray *out)
{
    if (payload.isEmpty())
        return QStringLiteral("empty settings payload");
    const std::string_view text(payload.constData(), size_t(payload.size()));
    // Written into the caller's buffer: a host that keeps it between saves spares the system
    // from handing out fresh pages for every large document.
    out->resize(0);
    out->reserve(payload.size() * 2);
    if (!Model::rewriteInNormalForm(text, *out)) {
        // Refused text: the reader describes the fault.
        const Model::JsonParseResult parsed = Model::parseJson(text);
        if (!parsed.ok)
            return parsed.error;
        const std::string normal = Model::writeNormalFormJson(parsed.value);
        *out = QByteArray(normal.data(), qsizetype(normal.size()));
    }
    return QString();
}

QString writeSettingsFile(const QString &path, const QByteArray &bytes)
{
    // The owner's write bit decides, also for a superuser whom the system would let through.
    const QFileInfo info(path);
    if (info.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        return QStringLiteral("settings file is read-only");
    return Model::writeFileAtomically(path, bytes, FILE_MODE_0644);
}

SettingsCopy copySettingsFileAside(const QString &path, const QString &spareDir,
                                   const QDateTime &now)
{
    SettingsCopy copy;
    QFile source(path);
    if (!source.exists())
        return copy;
    if (!source.open(QIODevice::ReadOnly)) {
        copy.error = source.errorString();
        return copy;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        copy.error = source.errorString();
        return copy;
    }
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto freeName = [&stamp](const QDir &dir) {
        QString name = QStringLiteral("tenuro_settings.unreadable-%1.json").arg(stamp);
        for (int n = 2; dir.exists(name); ++n)
            name = QStringLiteral("tenuro_settings.unreadable-%1-%2.json").arg(stamp).arg(n);
        return dir.filePath(name);
    };
    QStringList errors;
    for (const QString &folder : {QFileInfo(path).absolutePath(), spareDir}) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        const QString target = freeName(QDir(folder));
        const QString error = Model::writeFileAtomically(target, bytes, FILE_MODE_0644);
        if (error.isEmpty()) {
            copy.path = target;
            return copy;
        }
        errors << target + QStringLiteral(": ") + error;
    }
    copy.error = errors.isEmpty() ? QStringLiteral("no folder for a copy of the settings file")
                                  : errors.join(QStringLiteral("; "));
    return copy;
}

} // namespace Tenuro::Host
