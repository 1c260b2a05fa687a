#include "updateclient.h"

#include "model/json.h"

#include <QTimer>
#include <QUrlQuery>

#include <memory>

#ifndef TENURO_UPDATE_BASE_URL
#define TENURO_UPDATE_BASE_URL ""
#endif

namespace Tenuro::Host {

namespace {

// A member that is missing or null keeps the empty value; one of the wrong type fails the decoding.
bool textMember(const Model::Json &object, const char *key, QString *out)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_string())
        return false;
    *out = Model::toQString(it->get_ref<const std::string &>());
    return true;
}

} // namespace

UpdateServiceOptions UpdateServiceOptions::shipped()
{
    UpdateServiceOptions options;
    options.baseUrl = QStringLiteral(TENURO_UPDATE_BASE_URL);
    return options;
}

UpdateClient::UpdateClient(const UpdateServiceOptions &options, const QString &product,
                           const QString &version)
    : m_options(options)
    , m_product(product)
    , m_version(version)
{}

QUrl UpdateClient::requestUrl(const QString &baseUrl, const QString &product,
                              const QString &version)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("product"), product);
    query.addQueryItem(QStringLiteral("version"), version);
    QUrl url(baseUrl + QStringLiteral("/api/v1/update/check"), QUrl::StrictMode);
    url.setQuery(query);
    return url;
}

QString UpdateClient::addressError() const
{
    if (m_options.baseUrl.isEmpty())
        return QStringLiteral("no update service address configured");
    const QUrl base(m_options.baseUrl, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() || m_options.baseUrl.endsWith(u'/'))
        return QStringLiteral("update service address is malformed");
    const QString scheme = base.scheme().toLower();
    if (scheme != u"https" && !(m_options.allowHttp && scheme == u"http"))
        return QStringLiteral("update service address is not https");
    return QString();
}

void UpdateClient::check(std::function<void(const UpdateAnswer &)> done)
{
    if (const QString error = addressError(); !error.isEmpty()) {
        done({{}, error});
        return;
    }
    // It deletes itself once it has answered, or goes with the client when the host ends
    // mid-check: the check is then not answered.
    auto *exchange = new UpdateExchange(
        requestUrl(m_options.baseUrl, m_product, m_version), m_options.allowHttp,
        [done](const HttpAnswer &answer) {
            if (!answer.error.isEmpty())
                done({{}, answer.error});
            else
                done(decodeAnswer(answer.status, answer.statusLine, answer.body));
        },
        this);
    // One limit for the whole exchange, from connecting to the last byte.
    auto *limit = new QTimer(exchange);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, exchange, [exchange] {
        exchange->abort(QStringLiteral("update service did not answer in time"));
    });
    limit->start(m_options.timeoutMs);
    exchange->start();
}

UpdateAnswer UpdateClient::decodeAnswer(int status, const QString &statusLine,
                                        const QByteArray &body)
{
    UpdateAnswer answer;
    const Model::JsonParseResult parsed
        = Model::parseFirstJsonValue(std::string_view(body.constData(), size_t(body.size())));
    if (status >= 400) {
        QString message, code, serverTime;
        const bool decoded = parsed.ok && parsed.value.is_object()
                             && textMember(parsed.value, "error", &message)
                             && textMember(parsed.value, "code", &code)
                             && textMember(parsed.value, "server_time", &serverTime);
        if (!decoded || code.isEmpty()) {
            answer.error = QStringLiteral("update service answered %1").arg(statusLine);
            return answer;
        }
        answer.error = QStringLiteral("update service error %1").arg(code);
        if (!message.isEmpty())
            answer.error += QStringLiteral(" (%1)").arg(message);
        if (!serverTime.isEmpty())
            answer.error += QStringLiteral(" at %1").arg(serverTime);
        return answer;
    }
    if (!parsed.ok) {
        answer.error = parsed.error;
        return answer;
    }
    const Model::Json &value = parsed.value;
    if (!value.is_object()) {
        answer.error = QStringLiteral("update answer is not an object");
        return answer;
    }
    Shell::UpdateInfo &info = answer.info;
    if (const auto it = value.find("newer"); it != value.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            answer.error = QStringLiteral("update answer: newer is not a truth value");
            return answer;
        }
        info.newer = it->get<bool>();
    }
    if (!textMember(value, "latest_version", &info.latest_version)
        || !textMember(value, "changelog", &info.changelog)
        || !textMember(value, "download_url", &info.download_url)) {
        answer.error = QStringLiteral("update answer has a member of the wrong type");
        answer.info = {};
    }
    return answer;
}

} // namespace Tenuro::Host
