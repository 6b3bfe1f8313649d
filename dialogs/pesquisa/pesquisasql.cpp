/*
 * Builds and rewrites the SQL of the search dialogs as text and runs it. PesquisaPresenter keeps
 * its statement as lines: pesquisa turns operator, case mode and text into an expression, a
 * comparison and a bound value, places the filter between the marker lines and opens again; ordena
 * sorts the text and splits it back into lines. PesquisaPalavraPresenter keeps one statement
 * string and finds its filter and sort by searching for the words. The query object is created by
 * abre in the first class and by setSql in the second, so these come before a filter or a sort.
 */
#include "pesquisa/pesquisasql.h"

#include "core/sqlsort.h"
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"

namespace pesquisa {
namespace {

const QString kWhere = QString::fromLatin1(ui::kWhereMarker);
const QString kOrderBy = QString::fromLatin1(ui::kOrderByMarker);
constexpr char16_t kParametro[] = u"VALOR";

// Searches from the end, so that the outer marker, added after the wrapped statement, wins over
// one inside it. A line that merely contains the marker counts; -1 means none does.
qsizetype ultimaLinhaCom(const QStringList& linhas, const QString& marca) {
    for (qsizetype i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(marca))
            return i;
    return -1;
}

} // namespace

QStringList operadoresPesquisa2() {
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

QStringList operadoresPesquisa5() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// With the text " sol ", "Contendo" binds %sol%, "Iniciado" sol% and "Finalizado" %sol. An empty
// text with "Contendo" gives %%, which matches any text that is not null.
Predicado predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString parametro = QStringLiteral(":") + QString::fromUtf16(kParametro);
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parametro, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v};
    // These operators are copied into the statement itself, so only the ones listed here pass;
    // anything else ends in the exception below.
    for (const char* comparacao : {"=", "<", "<=", ">", ">=", "<>"})
        if (operador == QLatin1String(comparacao))
            return {operador + QLatin1Char(' ') + parametro, v};
    throw db::Error(QStringLiteral("Operador de pesquisa desconhecido: %1").arg(operador));
}

// The name a"b becomes "a""b", which SQL reads back as the single identifier a"b.
QString identificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// `sql` is an element of its own, and abre joins the elements with line breaks. A "--" comment at
// the end of `sql` therefore cannot swallow the closing parenthesis.
QStringList linhasVariante(const QString& sql) {
    // PostgreSQL wants a name for a sub-select in FROM.
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") T"), kWhere, kOrderBy};
}

QStringList linhasRelatorio(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kWhere, kOrderBy};
}

QString valorNoModo(const QString& valor, ModoCaixa modo) {
    switch (modo) {
    case ModoCaixa::Maiusculas:
        return valor.toUpper();
    case ModoCaixa::Minusculas:
        return valor.toLower();
    case ModoCaixa::Identico:
        break;
    }
    return valor;
}

QStringList comFiltro(QStringList linhas, const QString& expressao, const Predicado& p,
                      const QString& linhaFinal) {
    qsizetype where = ultimaLinhaCom(linhas, kWhere);
    const qsizetype order = ultimaLinhaCom(linhas, kOrderBy);
    if (where >= 0 && order > where)
        linhas.erase(linhas.begin() + where, linhas.begin() + order);
    else if (where >= 0)
        linhas.removeAt(where);
    // Without a WHERE marker the filter goes before the ORDER BY marker, or to the end when that
    // is missing too.
    if (where < 0)
        where = order >= 0 ? order : linhas.size();
    // All three inserts use the same index, so they run in reverse: the line inserted last, the
    // marker, ends up first. A null `linhaFinal` adds nothing, while an empty one that is not null
    // adds a blank line.
    if (!linhaFinal.isNull())
        linhas.insert(where, linhaFinal);
    linhas.insert(where, QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + p.comparacao);
    linhas.insert(where, kWhere);
    return linhas;
}

bool comparaTexto(const QString& operador) {
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

namespace {

bool numeroOuData(db::Type tipo) {
    return tipo == db::Type::Integer || tipo == db::Type::Float || tipo == db::Type::DateTime;
}

// Dates as the library shows them.
constexpr char16_t kFormatoData[] = u"'DD/MM/YYYY'";

// A format must match the whole text, so "05/03/2024 10:30" fails the first one and is read by the
// second. When none fits, the result is an invalid QDateTime, which valorFiltro turns into an
// error.
QDateTime lerData(const QString& texto) {
    for (const char* formato : {"dd/MM/yyyy", "dd/MM/yyyy hh:mm", "dd/MM/yyyy hh:mm:ss", "yyyy-MM-dd",
                                "yyyy-MM-dd hh:mm", "yyyy-MM-dd hh:mm:ss"}) {
        const QString f = QString::fromLatin1(formato);
        if (f.contains(QLatin1Char('h'))) {
            const QDateTime dt = QDateTime::fromString(texto, f);
            if (dt.isValid())
                return dt;
        } else if (const QDate d = QDate::fromString(texto, f); d.isValid()) {
            // startOfDay gives the first moment that exists on that day, since a clock change can
            // skip midnight.
            return d.startOfDay();
        }
    }
    return {};
}

} // namespace

QString expressaoFiltro(const db::Dialect& dialect, const QString& coluna, db::Type tipo, ModoCaixa modo,
                        const QString& operador) {
    const QString f = identificador(coluna);
    // This test and the first one in valorFiltro are exact opposites and have to change together;
    // otherwise a bare number or date column would be compared with a text value, or the reverse.
    if (!comparaTexto(operador) && numeroOuData(tipo))
        return f;
    QString texto = f;
    // The conversion to text comes before the folding, because upperText and lowerText are meant
    // for text.
    if (tipo == db::Type::DateTime)
        texto = dialect.dateTimeToChar(f, QString::fromUtf16(kFormatoData));
    else if (numeroOuData(tipo))
        texto = dialect.asText(f);
    switch (modo) {
    case ModoCaixa::Maiusculas:
        return dialect.upperText(texto);
    case ModoCaixa::Minusculas:
        return dialect.lowerText(texto);
    case ModoCaixa::Identico:
        break;
    }
    return texto;
}

db::Value valorFiltro(const Predicado& p, db::Type tipo, const QString& operador, const QString& coluna) {
    // A column whose type is still unknown (Null) is also compared as text.
    if (comparaTexto(operador) || !numeroOuData(tipo))
        return db::Value(p.valor);
    const auto invalido = [&] {
        return db::Error(QStringLiteral("Valor inválido para a coluna %1: %2").arg(coluna, p.valor));
    };
    if (tipo != db::Type::DateTime) {
        // A number column: an integer when the text is one (SQLite reports a decimal column whose
        // values have no fraction as integer), a decimal otherwise.
        bool ok = false;
        if (const qint64 n = p.valor.toLongLong(&ok); ok)
            return db::Value(n);
        QString t = p.valor;
        if (!t.contains(QLatin1Char('.')))
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = t.toDouble(&ok);
        if (!ok)
            throw invalido();
        return db::Value(d);
    }
    const QDateTime dt = lerData(p.valor);
    if (!dt.isValid())
        throw invalido();
    return db::Value(dt);
}

PesquisaPresenter::PesquisaPresenter(Database& database) : database_(database) {}

PesquisaPresenter::~PesquisaPresenter() = default;

void PesquisaPresenter::abre(const QStringList& linhas) {
    linhas_ = linhas;
    query_ = std::make_unique<db::Query>(database_.connection(), linhas_.join(QLatin1Char('\n')));
    reabre();
}

// Opens the query and reads its column names and types again. The fields are replaced only at the
// end, so an exception from open leaves the previous names and types in place.
void PesquisaPresenter::reabre() {
    query_->open();
    QStringList nomes;
    QList<db::Type> tipos;
    for (const db::Column& c : query_->result().columns()) {
        nomes << c.name;
        tipos << c.type;
    }
    // An empty result on SQLite names no type: the types read before stay.
    if (nomes == colunas_)
        for (qsizetype i = 0; i < tipos.size(); ++i)
            if (tipos[i] == db::Type::Null)
                tipos[i] = tipos_.value(i, db::Type::Null);
    colunas_ = nomes;
    tipos_ = tipos;
}

// An unknown name gives Null; with duplicate names the first column counts.
db::Type PesquisaPresenter::tipo(const QString& coluna) const {
    const qsizetype i = colunas_.indexOf(coluna);
    return i >= 0 ? tipos_.value(i, db::Type::Null) : db::Type::Null;
}

void PesquisaPresenter::fecha() {
    if (query_)
        query_->close();
}

bool PesquisaPresenter::aberta() const {
    return query_ && query_->isOpen();
}

QStringList PesquisaPresenter::colunas() const {
    return colunas_;
}

// The static empty result gives the reference something to point to before the first abre.
const db::ResultSet& PesquisaPresenter::resultado() const {
    static const db::ResultSet vazio;
    return query_ ? query_->result() : vazio;
}

// The comparison is exact, case included. Before the first abre the list is empty, so pesquisa and
// ordena stop here with db::Error and never reach the null query_.
void PesquisaPresenter::verificaColuna(const QString& coluna) const {
    if (!colunas_.contains(coluna))
        throw db::Error(QStringLiteral("Coluna de pesquisa desconhecida: %1").arg(coluna));
}

void PesquisaPresenter::pesquisa(const QString& coluna, const QString& operador, ModoCaixa modo,
                                 const QString& texto, const QStringList& base, const QString& linhaFinal) {
    verificaColuna(coluna);
    const db::Type t = tipo(coluna);
    // Example: column NOME of a text type, "Contendo", Maiusculas and " sol " bind %SOL%, and the
    // filter line is WHERE, the dialect's upper-case form of "NOME", then LIKE :VALOR. Every check
    // that can refuse the input runs before linhas_ is assigned, so a bad number or date leaves
    // the lines in force as they were.
    const Predicado p = predicado(operador, valorNoModo(texto, modo));
    const db::Value valor = valorFiltro(p, t, operador, coluna);
    const QString expressao = expressaoFiltro(database_.connection().dialect(), coluna, t, modo, operador);
    linhas_ = comFiltro(base.isEmpty() ? linhas_ : base, expressao, p, linhaFinal);
    // The new text is set before the bind, because an unfiltered statement has no VALOR to bind
    // to.
    query_->setSql(linhas_.join(QLatin1Char('\n')));
    query_->bind(kParametro, valor);
    reabre();
}

void PesquisaPresenter::ordena(const QString& coluna) {
    verificaColuna(coluna);
    // VALOR is not bound again here: sorting a filtered statement relies on the query keeping its
    // value across setSql.
    query_->setSql(ui::sortedSql(linhas_.join(QLatin1Char('\n')), coluna));
    linhas_ = query_->sql().split(QLatin1Char('\n'));
    // Line breaks at the end of the sorted text would become empty lines after the split; they are
    // dropped so that repeated sorts do not pile them up.
    while (!linhas_.isEmpty() && linhas_.last().isEmpty())
        linhas_.removeLast();
    reabre();
}

} // namespace pesquisa

namespace pesquisa {

// Cuts the statement into base, filter and sort, then joins base and filter again with the new
// sort. Sorting "select a from t where x=1" by A appends order by "A" ASC with its comment mark; a
// second call finds exactly that text and writes DESC, and a third finds no ASC and starts over.
QString sqlOrdenadoAlternando(const QString& sqlOriginal, const QString& campo) {
    QString s = sqlOriginal;
    if (!s.endsWith(QLatin1Char('\n')))
        s += QLatin1Char('\n');
    const qsizetype w = s.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype o = s.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    const auto semQuebraFinal = [](QString t) {
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        return t;
    };
    QString base = s;
    QString filtro;
    QString ordem;
    if (w >= 0 && o < 0) {
        // The 6 skips "where" and the character after it, the 9 below "order by" and the character
        // after it. The line break added above makes sure that this character exists even when the
        // word ends the statement.
        filtro = semQuebraFinal(s.mid(w + 6));
        base = s.left(w);
    } else if (o >= 0 && w < 0) {
        ordem = semQuebraFinal(s.mid(o + 9));
        base = s.left(o);
    } else if (w >= 0 && o >= 0) {
        filtro = s.mid(w + 6, o - (w + 6));
        ordem = semQuebraFinal(s.mid(o + 9));
        base = s.left(w);
    }
    QString novo = base;
    if (!filtro.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + filtro.trimmed();
    const QString q = identificador(campo);
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString direcao =
        s.contains(QStringLiteral(" order by ") + q + asc) ? QStringLiteral(" DESC /* ORDER DESC */") : asc;
    if (ordem != q) {
        // The caller's line breaks stay: a "--" comment on the last line ends there, not after the
        // sort.
        if (novo.mid(novo.lastIndexOf(QLatin1Char('\n')) + 1).contains(QLatin1String("--")))
            novo += QLatin1Char('\n');
        novo += QStringLiteral(" order by ") + q + direcao;
    }
    return novo;
}

// Any modo other than 1 and 2 is treated as 0. " sol " gives SOL% for 1, %SOL for 2 and %SOL%
// otherwise.
QString valorPalavra(const QString& texto, int modo) {
    const QString t = texto.trimmed().toUpper();
    if (modo == 1)
        return t + QLatin1Char('%');
    if (modo == 2)
        return QLatin1Char('%') + t;
    return QLatin1Char('%') + t + QLatin1Char('%');
}

PesquisaPalavraPresenter::PesquisaPalavraPresenter(Database& database) : database_(database) {}

PesquisaPalavraPresenter::~PesquisaPalavraPresenter() = default;

void PesquisaPalavraPresenter::setSql(const QString& sql) {
    query_ = std::make_unique<db::Query>(database_.connection(), sql);
}

const QString& PesquisaPalavraPresenter::sql() const {
    static const QString vazio;
    return query_ ? query_->sql() : vazio;
}

bool PesquisaPalavraPresenter::temPalavra() const {
    return query_ && query_->hasParameter(u"WordSearch");
}

// The value is remembered even when the statement has no WordSearch, so that ordena can open the
// query again with the same word.
void PesquisaPalavraPresenter::abre(const QString& valor) {
    valor_ = valor;
    if (temPalavra())
        query_->bind(u"WordSearch", valor);
    query_->open();
}

void PesquisaPalavraPresenter::defineParametro(const QString& nome, const db::Value& valor) {
    if (!query_)
        throw db::Error(QStringLiteral("Consulta de pesquisa sem comando."));
    query_->bind(nome, valor);
}

void PesquisaPalavraPresenter::fecha() {
    if (query_)
        query_->close();
}

const db::ResultSet& PesquisaPalavraPresenter::resultado() const {
    static const db::ResultSet vazio;
    return query_ ? query_->result() : vazio;
}

bool PesquisaPalavraPresenter::ordena(const QString& campo) {
    // This has to be a copy: sql() returns a reference, and the old text is needed after setSql
    // has replaced it.
    const QString anterior = query_->sql();
    try {
        query_->setSql(sqlOrdenadoAlternando(anterior, campo));
        abre(valor_);
        return true;
    } catch (const db::Error&) {
        query_->setSql(anterior);
        // This second opening is outside the try block, so if the restored statement fails as
        // well, its exception reaches the caller.
        abre(valor_);
        return false;
    }
}

} // namespace pesquisa
