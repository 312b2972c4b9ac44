/*
 * Builds once, on first use, the list of the program's tables with the type and size of each
 * field, and looks tables and fields up by name with letter case ignored. Each table has a create
 * list, which begins with ID and ends with IDTemp, and an upgrade list, which is empty only for
 * InnePomiary; in Baza the two lists differ in order and content. sqlType maps each field type to
 * an SQL column type, and quoted wraps a name in brackets.
 */
#include "store/schema.h"

namespace {

// Each helper makes a field of one type from a Latin-1 name; only Text carries a size, the others
// 0.
FieldDef T(const char *n, int size) { return {QString::fromLatin1(n), FieldType::Text, size}; }
FieldDef I(const char *n) { return {QString::fromLatin1(n), FieldType::Integer, 0}; }
FieldDef L(const char *n) { return {QString::fromLatin1(n), FieldType::Long, 0}; }
FieldDef S(const char *n) { return {QString::fromLatin1(n), FieldType::Single, 0}; }
FieldDef B(const char *n) { return {QString::fromLatin1(n), FieldType::Boolean, 0}; }
FieldDef Y(const char *n) { return {QString::fromLatin1(n), FieldType::Byte, 0}; }
FieldDef M(const char *n) { return {QString::fromLatin1(n), FieldType::Memo, 0}; }

void add(std::vector<FieldDef> &v, std::initializer_list<FieldDef> fs) { v.insert(v.end(), fs); }
void singles(std::vector<FieldDef> &v, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        v.push_back(S(n));
}
// Adds the prefix followed by each number from `from` to `to` inclusive, e.g. memos(v, "Op", 1, 6)
// adds Op1 to Op6; the temporary Latin-1 bytes last until M has copied them into the name.
void memos(std::vector<FieldDef> &v, const char *prefix, int from, int to)
{
    for (int i = from; i <= to; ++i)
        v.push_back(M(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i).toLatin1().constData()));
}
// Always adds ten Single fields, the prefix followed by 0 to 9.
void pairsOfTen(std::vector<FieldDef> &v, const char *prefix)
{
    for (int i = 0; i <= 9; ++i)
        v.push_back(S(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i).toLatin1().constData()));
}

// The Single fields of a check from Nacisk to 2Blad01, in table order.
void checkSingles(std::vector<FieldDef> &v)
{
    // The 2-prefixed names after Blad01 are the series 2 counterparts of the results before them.
    singles(v, {"Nacisk", "HisterezaN", "ZakresRN", "ZmianaW", "RozrzutW", "NiepPom", "Histereza", "SilaK",
                "BladPg", "Blad2g", "Blad1g", "Blad05g", "Blad01g", "BladPd", "Blad2d", "Blad1d", "Blad05d",
                "Blad01d", "BladP", "Blad2", "Blad1", "Blad05", "Blad01", "2Histereza", "2BladPg", "2Blad2g",
                "2Blad1g", "2Blad05g", "2Blad01g", "2BladPd", "2Blad2d", "2Blad1d", "2Blad05d", "2Blad01d",
                "2BladP", "2Blad2", "2Blad1", "2Blad05", "2Blad01"});
}

std::vector<TableDef> build()
{
    std::vector<TableDef> t;

    TableDef baza{QStringLiteral("Baza"), 0, {}, {}};
    add(baza.create, {L("ID"), T("NumerF", 15), T("Numer", 15), S("Zakres"), S("DzialkaE"), T("Producent", 15)});
    singles(baza.create, {"NaciskMax", "NaciskMin", "HisterezaN", "ZakresRN", "ZmianaW", "RozrzutW", "NiepPom",
                          "Histereza", "BladP", "Blad2", "Blad1", "Blad05", "Blad01"});
    add(baza.create, {L("Skok"), L("SkokNa"), I("GranO"), B("CzySprawdzAuto"), I("FormatDanych"), L("IDTemp")});
    // The upgrade list lacks ID and IDTemp, puts NiepPom last rather than after RozrzutW, and adds
    // SnaO and CzyO, which the create list lacks.
    add(baza.upgrade, {T("NumerF", 15), T("Numer", 15), S("Zakres"), S("DzialkaE"), T("Producent", 15)});
    singles(baza.upgrade, {"NaciskMax", "NaciskMin", "HisterezaN", "ZakresRN", "ZmianaW", "RozrzutW", "Histereza",
                           "BladP", "Blad2", "Blad1", "Blad05", "Blad01", "NiepPom"});
    add(baza.upgrade, {L("Skok"), L("SkokNa"), I("GranO"), B("CzySprawdzAuto"), I("FormatDanych"), I("SnaO"),
                       I("CzyO")});
    t.push_back(baza);

    TableDef glowica{QStringLiteral("Glowica"), 1, {}, {}};
    std::vector<FieldDef> g;
    add(g, {T("NumerF", 20), T("NumerW", 20), T("DataW", 10), T("NazwaP", 20), T("Firma", 50), I("Predkosc"),
            T("Parzystosc", 1), I("BitDanych"), I("BitStopu"), I("StanRTS"), I("NumerCom"), T("Sygnal", 10),
            T("Fonty", 50), Y("Input"), I("CzyOdch"), B("CzyBitowo"), B("CzyCR"), B("CzyLF"), I("OdZnak"),
            I("DoZnak"), B("CzyPrzez2"), I("Wysokosc")});
    memos(g, "Op", 1, 6);
    add(g, {B("CzyPotwierdzaj"), B("CzyZnak"), B("CzySprawdzAuto")});
    // ID and IDTemp wrap the shared list g, so the create and upgrade lists hold the same data
    // fields in the same order.
    glowica.create.push_back(L("ID"));
    glowica.create.insert(glowica.create.end(), g.begin(), g.end());
    glowica.create.push_back(L("IDTemp"));
    glowica.upgrade = g;
    t.push_back(glowica);

    TableDef odch{QStringLiteral("Odchylki"), 2, {}, {}};
    odch.upgrade = {S("Wymiar"), S("Odchylka")};
    odch.create = {L("ID"), S("Wymiar"), S("Odchylka"), L("IDTemp")};
    t.push_back(odch);

    TableDef pom{QStringLiteral("Pomiary"), 3, {}, {}};
    // loadSeries selects Pomiary rows by ID, IDid and NrSpr and orders them by IDP.
    add(pom.upgrade, {L("IDP"), I("NrSpr"), L("IDid")});
    pairsOfTen(pom.upgrade, "P");
    pairsOfTen(pom.upgrade, "D");
    pom.create.push_back(L("ID"));
    pom.create.insert(pom.create.end(), pom.upgrade.begin(), pom.upgrade.end());
    pom.create.push_back(L("IDTemp"));
    t.push_back(pom);

    TableDef spr{QStringLiteral("Sprawdzenia"), 4, {}, {}};
    // A check is addressed in results.cpp by its ID and IDid together.
    add(spr.upgrade, {L("IDid"), T("NumerS", 20), T("Data", 10), T("Nazwisko", 20)});
    checkSingles(spr.upgrade);
    memos(spr.upgrade, "Op", 0, 9);
    add(spr.upgrade, {T("NumerF", 20), T("NumerW", 20), T("DataW", 10), T("NazwaP", 20), I("IleSpr")});
    spr.create.push_back(L("ID"));
    spr.create.insert(spr.create.end(), spr.upgrade.begin(), spr.upgrade.end());
    spr.create.push_back(L("IDTemp"));
    t.push_back(spr);

    TableDef wym{QStringLiteral("Wymagania"), 5, {}, {}};
    singles(wym.upgrade, {"Zakres", "NaciskMax", "NaciskMin", "HisterezaN", "ZakresRN", "ZmianaW", "RozrzutW",
                          "NiepPom", "Histereza", "BladP", "Blad2", "Blad1", "Blad05", "Blad01"});
    wym.upgrade.push_back(I("GranO"));
    memos(wym.upgrade, "Op", 0, 9);
    wym.upgrade.push_back(B("CzySprawdzAuto"));
    wym.create.push_back(L("ID"));
    wym.create.insert(wym.create.end(), wym.upgrade.begin(), wym.upgrade.end());
    wym.create.push_back(L("IDTemp"));
    t.push_back(wym);

    // Additional measurements are never upgraded.
    TableDef inne{QStringLiteral("InnePomiary"), 6, {}, {}};
    inne.create = {L("ID"), L("IDid"), I("Kat")};
    // The additional readings are named P1 to P7, numbered from 1, unlike the P0 to P9 of Pomiary.
    for (int i = 1; i <= 7; ++i)
        inne.create.push_back(S(QStringLiteral("P%1").arg(i).toLatin1().constData()));
    inne.create.push_back(L("IDTemp"));
    t.push_back(inne);

    return t;
}

} // namespace

const std::vector<TableDef> &schemaTables()
{
    // Built on the first call and never changed afterwards, so the pointers that tableDef and
    // fieldDef return stay valid.
    static const std::vector<TableDef> tables = build();
    return tables;
}

const TableDef *tableDef(const QString &name)
{
    // A linear search; the first name that matches with letter case ignored wins.
    for (const auto &t : schemaTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const FieldDef *fieldDef(const QString &table, const QString &field)
{
    const TableDef *t = tableDef(table);
    if (!t)
        return nullptr;
    // The create list is searched first, so a field in both lists yields its create entry, and
    // upgrade-only fields such as SnaO in Baza are still found.
    for (const auto &f : t->create)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    for (const auto &f : t->upgrade)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString sqlType(const FieldDef &f)
{
    switch (f.type) {
    // E.g. T("NumerF", 15) gives VARCHAR(15).
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    case FieldType::Integer:
    case FieldType::Byte:
    // Integer, Byte and Boolean share SMALLINT, so a Boolean's -1 or 0 is kept as a small integer.
    case FieldType::Boolean: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Single: return QStringLiteral("REAL");
    case FieldType::Memo: return QStringLiteral("TEXT");
    }
    // Reached only for a type value outside the enumeration.
    return QStringLiteral("TEXT");
}

QString quoted(const QString &identifier)
{
    QString s = identifier;
    // Brackets inside the name are removed, not escaped, so "a]b" becomes [ab] and a name can
    // never end the quoting early.
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return QLatin1Char('[') + s + QLatin1Char(']');
}
