#pragma once
// One row of a table travelling under its field names; every value may be Null.
#include <QString>
#include <QVariant>
#include <QVector>

class Record {
public:
    // The value of a field (letters compared without regard to case); an invalid QVariant for Null
    // or for a field the record does not hold.
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const;
    bool contains(const QString &field) const;
    // Numeric value; kNull (NaN) for Null or a missing field.
    double num(const QString &field) const;
    // Whole number; `fallback` for Null.
    qint64 integer(const QString &field, qint64 fallback = 0) const;
    // Text; empty for Null.
    QString text(const QString &field) const;
    // A Boolean field (stored -1/0) or a check box value (1/0) as a flag.
    bool flag(const QString &field) const;

    // Sets a value (a null or invalid QVariant stores Null). Keeps the order of first setting.
    Record &set(const QString &field, const QVariant &value);
    Record &setNull(const QString &field) { return set(field, QVariant()); }

    QStringList fields() const;
    int size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    int indexOf(const QString &field) const;
    QVector<QPair<QString, QVariant>> m_values;
};
