#pragma once

#include <QByteArray>
#include <QDate>

namespace Tenuro::Model {

class Scheme;

// The scheme as a BODS 0.4 statement list: an entity or person record per participant, a
// relationship per link (a direct shareholding with its exact share, the sole-executive-body
// mark as a senior managing official). Record ids depend only on the scheme; statement ids
// also on the content and the date, so that every statement published is its own.
QByteArray bodsFileBytes(const Scheme &scheme, const QDate &date);

} // namespace Tenuro::Model
