#include "editorsession.h"

#include "hostapi.h"
#include "keyvaluestore.h"

#include "model/jsonwriter.h"
#include "model/schemefile.h"
#include "model/values.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include <cstring>
#include <utility>

namespace Tenuro::Shell {

Q_LOGGING_CATEGORY(lcSettings, "tenuro.settings")

using Model::Json;

namespace {

const QStringList &themeKeys()
{
    static const QStringList keys{QStringLiteral("aurora"), QStringLiteral("midnight"),
                                  QStringLiteral("paper"),  QStringLiteral("ocean"),
                                  QStringLiteral("sunset"), QStringLiteral("forest")};
    return keys;
}

Json emptyDocument()
{
    return Json{{"nodes", Json::array()}, {"edges", Json::array()}, {"nextId", 1}};
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return Model::toQString(value.get_ref<const std::string &>());
    if (value.is_number())
        return QString::fromStdString(Model::formatJsonNumber(value.get<double>()));
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

const Json *memberOf(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

EditorSession::EditorSession(HostApi *host, KeyValueStore *store, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(AUTOSAVE_DELAY_MS);
    connect(&m_saveTimer, &QTimer::timeout, this, &EditorSession::persistSettingsNow);
    m_scheme.addObserver(this);
}

EditorSession::~EditorSession()
{
    m_scheme.removeObserver(this);
}

void EditorSession::setThemeKey(const QString &key)
{
    const QString normalised = themeKeys().contains(key) ? key : QStringLiteral("aurora");
    m_themeKey = normalised;
    emit themeKeyChanged(m_themeKey);
    queueSaveSettings();
}

void EditorSession::setSnapGridEnabled(bool on)
{
    m_snapGridEnabled = on;
}

void EditorSession::setSource(const QString &id)
{
    m_source = id;
    keepChoicesValid();
    if (m_steps.recompute)
        m_steps.recompute();
    queueSaveSettings();
}

void EditorSession::setTarget(const QString &id)
{
    m_target = id;
    keepChoicesValid();
    if (m_steps.recompute)
        m_steps.recompute();
    queueSaveSettings();
}

void EditorSession::setOnlyPersons(bool on)
{
    m_onlyPersons = on;
    if (m_steps.recompute)
        m_steps.recompute();
    queueSaveSettings();
}

void EditorSession::chooseQuietly(const QString &source, const QString &target)
{
    m_source = source;
    m_target = target;
    keepChoicesValid();
}

void EditorSession::keepChoicesValid()
{
    const auto valid = [this](const QString &text) {
        bool ok = false;
        const Model::NodeId id = text.toLongLong(&ok);
        return ok && m_scheme.contains(id) && QString::number(id) == text;
    };
    if (!valid(m_source))
        m_source.clear();
    if (!valid(m_target))
        m_target.clear();
}

void EditorSession::load(const Json &document, bool skipFit)
{
    m_history.beginGroup();
    m_scheme.loadDocument(document);
    // A flat scheme is laid out by the fit: part of the same step.
    if (!skipFit && m_steps.fit)
        m_steps.fit();
    m_history.endGroup();
    if (m_steps.updateUndoButtons)
        m_steps.updateUndoButtons();
}

void EditorSession::schemeChanged(const Model::SchemeChangeSet &changes)
{
    m_history.record(changes);
    refresh(changes);
}

void EditorSession::refresh(const Model::SchemeChangeSet &changes)
{
    const Model::SchemeChangeSet *outer = std::exchange(m_refreshing, &changes);
    const auto restore = qScopeGuard([this, outer] { m_refreshing = outer; });
    keepChoicesValid();
    if (m_steps.canvas)
        m_steps.canvas(changes);
    // A move or a resize changes nothing the panels show.
    const bool nodeList = changes.changesNodeList();
    const bool facts = changes.changesFacts();
    if (facts)
        ++m_factsRevision;
    if (nodeList && m_steps.combos)
        m_steps.combos();
    if (nodeList && m_steps.renderLib)
        m_steps.renderLib();
    if (facts && m_steps.renderTree)
        m_steps.renderTree();
    stats();
    if (facts && m_steps.recompute)
        m_steps.recompute();
    saveAuto();
    if (m_steps.updateUndoButtons)
        m_steps.updateUndoButtons();
}

void EditorSession::after(bool skipFit)
{
    keepChoicesValid();
    if (m_steps.combos)
        m_steps.combos();
    if (m_steps.allEdges)
        m_steps.allEdges();
    if (m_steps.renderLib)
        m_steps.renderLib();
    if (m_steps.renderTree)
        m_steps.renderTree();
    stats();
    if (m_steps.recompute)
        m_steps.recompute();
    if (!isRestoring())
        saveAuto();
    const bool customView = m_steps.hasCustomView && m_steps.hasCustomView();
    if (!skipFit && !m_scheme.nodes().empty() && !customView && m_steps.fit)
        m_steps.fit();
    if (m_steps.updateUndoButtons)
        m_steps.updateUndoButtons();
}

void EditorSession::undoGraph()
{
    if (m_history.undo())
        finishRestore();
}

void EditorSession::redoGraph()
{
    if (m_history.redo())
        finishRestore();
}

void EditorSession::finishRestore()
{
    saveAuto();
    if (m_steps.updateUndoButtons)
        m_steps.updateUndoButtons();
}

void EditorSession::saveAuto()
{
    queueSaveSettings();
    stats();
}

void EditorSession::stats()
{
    emit statsChanged(int(m_scheme.nodes().size()), int(m_scheme.edges().size()),
                      m_hasPersistedState);
}

void EditorSession::clearScheme()
{
    load(emptyDocument(), false);
    m_hasPersistedState = false;
    saveAuto();
    stats();
    if (m_steps.updateUndoButtons)
        m_steps.updateUndoButtons();
}

QByteArray EditorSession::buildSettingsPayload() const
{
    // Written by hand in the document's member order: this runs on the interface thread after
    // every change, and the scheme can be large.
    const auto text = [](std::string &out, const QString &value) {
        Model::appendCompactJsonString(out, QStringView(value));
    };
    // Both buffers are kept between saves: a large scheme would otherwise take fresh pages from
    // the system on every save.
    std::string &out = m_payloadText;
    out.clear();
    out.reserve(size_t(m_scheme.nodes().size() * 300 + m_scheme.edges().size() * 140 + 256));
    out += "{\"theme\":";
    text(out, m_themeKey.isEmpty() ? QStringLiteral("aurora") : m_themeKey);
    out += ",\"graph\":";
    Model::appendSchemeCompactJson(out, m_scheme);
    out += m_snapGridEnabled ? ",\"snapGridEnabled\":true" : ",\"snapGridEnabled\":false";
    out += ",\"src\":";
    text(out, m_source);
    out += ",\"dst\":";
    text(out, m_target);
    out += m_onlyPersons ? ",\"onlyPersons\":true}" : ",\"onlyPersons\":false}";
    // Resized in place unless a save still holds the previous payload.
    m_payload.resize(qsizetype(out.size()));
    std::memcpy(m_payload.data(), out.data(), out.size());
    return m_payload;
}

void EditorSession::queueSaveSettings()
{
    if (m_inInitPhase)
        return;
    m_saveTimer.start(); // restarts a pending timer
}

void EditorSession::persistSettingsNow()
{
    m_saveTimer.stop();
    const QByteArray payload = buildSettingsPayload();
    if (!m_host) {
        storeInFallback(payload);
        return;
    }
    m_host->SaveSettings(payload, this, [this, payload](const QString &error) {
        if (!error.isEmpty()) {
            qCWarning(lcSettings).noquote() << "SaveSettings failed:" << error;
            storeInFallback(payload);
            return;
        }
        m_hasPersistedState = true;
        stats();
        emit saveFinished(true);
    });
}

void EditorSession::storeInFallback(const QByteArray &payload)
{
    const QString savedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const bool stored = m_store
                        && m_store->writeAll({{SETTINGS_FALLBACK_KEY, QString::fromUtf8(payload)},
                                              {SETTINGS_FALLBACK_TIME_KEY, savedAt},
                                              {SETTINGS_FALLBACK_FILE_KEY, m_settingsFile}});
    if (!stored)
        qCWarning(lcSettings) << "the per-user store did not take the settings";
    m_hasPersistedState = stored;
    stats();
    emit saveFinished(stored);
}

std::optional<Json> EditorSession::fallbackDocument(const QDateTime &newerThan) const
{
    if (!m_store)
        return std::nullopt;
    if (newerThan.isValid()) {
        // An entry saved for another copy of the program (another settings file) never wins.
        if (m_store->read(SETTINGS_FALLBACK_FILE_KEY).value_or(QString()) != m_settingsFile)
            return std::nullopt;
        const std::optional<QString> stamp = m_store->read(SETTINGS_FALLBACK_TIME_KEY);
        const QDateTime savedAt
            = stamp ? QDateTime::fromString(*stamp, Qt::ISODateWithMs) : QDateTime();
        if (!savedAt.isValid() || savedAt <= newerThan)
            return std::nullopt;
    }
    const std::optional<QString> entry = m_store->read(SETTINGS_FALLBACK_KEY);
    if (!entry)
        return std::nullopt;
    Model::JsonParseResult parsed = Model::parseJson(entry->toUtf8());
    if (!parsed.ok || parsed.value.is_null())
        return std::nullopt;
    return std::move(parsed.value);
}

void EditorSession::loadSettingsFromBackend(std::function<void(std::optional<Json>)> done)
{
    m_restoredFromFile = false;
    m_settingsFileUnusable = false;
    if (!m_host) {
        // Answers later like the host would, so callers see one behaviour.
        QTimer::singleShot(0, this, [this, done] { done(fallbackDocument(QDateTime())); });
        return;
    }
    m_host->LoadSettingsWithTime(
        this,
        [this, done](const QString &text, const SettingsFileStamp &stamp, const QString &error) {
            m_settingsFile = stamp.path;
            if (!error.isEmpty()) {
                qCWarning(lcSettings).noquote() << "LoadSettings failed:" << error;
            } else if (!text.trimmed().isEmpty()) {
                Model::JsonParseResult parsed = Model::parseJson(text.toUtf8());
                if (parsed.ok) {
                    // Saves that the file refused went to the per-user store: a newer entry there
                    // is the user's latest state.
                    if (stamp.modified.isValid()) {
                        if (std::optional<Json> newer = fallbackDocument(stamp.modified)) {
                            done(std::move(newer));
                            return;
                        }
                    }
                    m_restoredFromFile = true;
                    if (parsed.value.is_null())
                        done(std::nullopt);
                    else
                        done(std::move(parsed.value));
                    return;
                }
                qCWarning(lcSettings).noquote() << "LoadSettings failed:" << parsed.error;
                m_settingsFileUnusable = true;
            }
            done(fallbackDocument(QDateTime()));
        });
}

void EditorSession::runStartup(std::function<void()> done)
{
    m_inInitPhase = true;
    loadSettingsFromBackend([this, done](std::optional<Json> document) {
        // The restored state is where the history starts, not a step of it.
        m_history.setRecording(false);
        finishStartup(document);
        m_history.setRecording(true);
        if (done)
            done();
        emit startupFinished();
    });
}

void EditorSession::finishStartup(const std::optional<Json> &document)
{
    try {
        const Json *theme = document ? memberOf(*document, "theme") : nullptr;
        const QString themeKey = theme && Model::truth(*theme) ? textForm(*theme) : QString();
        m_themeKey = themeKeys().contains(themeKey) ? themeKey : QStringLiteral("aurora");
        emit themeKeyChanged(m_themeKey);

        const Json *graph = document ? memberOf(*document, "graph") : nullptr;
        bool restoreRest = document.has_value();
        if (graph && Model::truth(*graph)) {
            const QString refusal = Model::checkSchemeDocument(*graph);
            if (refusal.isEmpty()) {
                load(*graph, false);
                m_hasPersistedState = true;
            } else {
                qCWarning(lcSettings).noquote() << "stored scheme refused:" << refusal;
                if (m_restoredFromFile)
                    m_settingsFileUnusable = true;
                load(emptyDocument(), false);
                m_hasPersistedState = false;
                restoreRest = false;
            }
        } else {
            load(emptyDocument(), false);
            m_hasPersistedState = false;
        }

        if (restoreRest) {
            const Json &doc = *document;
            m_snapGridEnabled = Model::truthOf(doc, "snapGridEnabled");
            if (const Json *src = memberOf(doc, "src"); src && !src->is_null())
                m_source = textForm(*src);
            if (const Json *dst = memberOf(doc, "dst"); dst && !dst->is_null())
                m_target = textForm(*dst);
            keepChoicesValid();
            m_onlyPersons = Model::truthOf(doc, "onlyPersons");
            emit choicesChanged();
        }
        if (m_steps.recompute)
            m_steps.recompute();
        stats();
    } catch (const std::exception &e) {
        qCWarning(lcSettings).noquote() << "restoring the stored state failed:" << e.what();
    }
    // Copied before the first save can replace it; the host runs the copy ahead of every save
    // asked for later.
    if (m_settingsFileUnusable && m_host) {
        m_host->KeepUnreadableSettings(this, [this](const QString &copyPath, const QString &error) {
            if (!error.isEmpty())
                qCWarning(lcSettings).noquote() << "cannot keep the unreadable settings:" << error;
            if (!copyPath.isEmpty() || !error.isEmpty())
                emit storedStateUnreadable(copyPath, error);
        });
    }
    m_inInitPhase = false;
    if (m_steps.updateUndoButtons)
        m_steps.updateUndoButtons();
    emit choicesChanged();
}

} // namespace Tenuro::Shell
