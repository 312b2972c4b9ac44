/*
 * Keeps a row as an ordered list of field name and value pairs, searched one by one with letter
 * case ignored. Every reader goes through value(), so a Null field and a field the record lacks
 * look the same to callers. set() stores any null or invalid input as one invalid QVariant.
 */
#include "store/record.h"

#include "core/numbers.h"

int Record::indexOf(const QString &field) const
{
    for (int i = 0; i < m_values.size(); ++i)
        if (m_values[i].first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Record::value(const QString &field) const
{
    const int i = indexOf(field);
    if (i < 0)
        return QVariant();
    return m_values[i].second;
}

bool Record::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

bool Record::contains(const QString &field) const { return indexOf(field) >= 0; }

double Record::num(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return kNull;
    bool ok = false;
    // A value that does not convert, such as text that is not a number, also gives kNull.
    const double d = v.toDouble(&ok);
    return ok ? d : kNull;
}

qint64 Record::integer(const QString &field, qint64 fallback) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // Only when the whole-number conversion fails is the value read as a double and cast, which
    // cuts the fraction toward zero: text "2.7" gives 2 and "-2.7" gives -2.
    const double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : fallback;
}

QString Record::text(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return QString();
    return v.toString();
}

// Any nonzero whole number is true, so both -1 and 1 count as set; Null gives false through the
// fallback 0.
bool Record::flag(const QString &field) const { return integer(field, 0) != 0; }

Record &Record::set(const QString &field, const QVariant &value)
{
    // Null and invalid are folded into one invalid QVariant, so value() and isNull() treat them
    // alike.
    const QVariant v = (value.isValid() && !value.isNull()) ? value : QVariant();
    // A field already held under any letter case is overwritten in place and keeps its first
    // spelling and position.
    const int i = indexOf(field);
    if (i >= 0)
        m_values[i].second = v;
    else
        m_values.append({field, v});
    return *this;
}

QStringList Record::fields() const
{
    QStringList out;
    out.reserve(m_values.size());
    for (const auto &p : m_values)
        out << p.first;
    return out;
}
