#include "pesquisasql.h"

#include "database.h"
#include "error.h"
#include "query.h"
#include "sqlsort.h"

namespace pesquisa {
namespace {

const QString kWhere = QString::fromLatin1(ui::kWhereMarker);
const QString kOrderBy = QString::fromLatin1(ui::kOrderByMarker);
constexpr char16_t kParametro[] = u"VALOR";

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

Predicado predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString parametro = QStringLiteral(":") + QString::fromUtf16(kParametro);
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parametro, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v};
    for (const char* comparacao : {"=", "<", "<=", ">", ">=", "<>"})
        if (operador == QLatin1String(comparacao))
            return {operador + QLatin1Char(' ') + parametro, v};
    throw db::Error(QStringLiteral("Operador de pesquisa desconhecido: %1").arg(operador));
}

QString identificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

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

QStringList comFiltro(QStringList linhas, const QString& coluna, ModoCaixa modo, const Predicado& p) {
    qsizetype where = ultimaLinhaCom(linhas, kWhere);
    const qsizetype order = ultimaLinhaCom(linhas, kOrderBy);
    if (where >= 0 && order > where)
        linhas.erase(linhas.begin() + where, linhas.begin() + order);
    else if (where >= 0)
        linhas.removeAt(where);
    if (where < 0)
        where = order >= 0 ? order : linhas.size();
    QString expressao = identificador(coluna);
    if (modo == ModoCaixa::Maiusculas)
        expressao = QStringLiteral("Upper(") + expressao + QLatin1Char(')');
    else if (modo == ModoCaixa::Minusculas)
        expressao = QStringLiteral("Lower(") + expressao + QLatin1Char(')');
    linhas.insert(where, QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + p.comparacao);
    linhas.insert(where, kWhere);
    return linhas;
}

PesquisaPresenter::PesquisaPresenter(Database& database) : database_(database) {}

PesquisaPresenter::~PesquisaPresenter() = default;

void PesquisaPresenter::abre(const QStringList& linhas) {
    linhas_ = linhas;
    query_ = std::make_unique<db::Query>(database_.connection(), linhas_.join(QLatin1Char('\n')));
    reabre();
}

void PesquisaPresenter::reabre() {
    query_->open();
    colunas_.clear();
    for (const db::Column& c : query_->result().columns())
        colunas_ << c.name;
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

const db::ResultSet& PesquisaPresenter::resultado() const {
    static const db::ResultSet vazio;
    return query_ ? query_->result() : vazio;
}

void PesquisaPresenter::verificaColuna(const QString& coluna) const {
    if (!colunas_.contains(coluna))
        throw db::Error(QStringLiteral("Coluna de pesquisa desconhecida: %1").arg(coluna));
}

void PesquisaPresenter::pesquisa(const QString& coluna, const QString& operador, ModoCaixa modo,
                                 const QString& texto, const QStringList& base, const QString& linhaFinal) {
    verificaColuna(coluna);
    const Predicado p = predicado(operador, valorNoModo(texto, modo));
    QStringList linhas = comFiltro(base.isEmpty() ? linhas_ : base, coluna, modo, p);
    if (!linhaFinal.isNull())
        linhas << linhaFinal;
    linhas_ = linhas;
    query_->setSql(linhas_.join(QLatin1Char('\n')));
    query_->bind(kParametro, p.valor);
    reabre();
}

void PesquisaPresenter::ordena(const QString& coluna) {
    verificaColuna(coluna);
    query_->setSql(ui::sortedSql(linhas_.join(QLatin1Char('\n')), coluna));
    linhas_ = query_->sql().split(QLatin1Char('\n'));
    while (!linhas_.isEmpty() && linhas_.last().isEmpty())
        linhas_.removeLast();
    reabre();
}

} // namespace pesquisa

namespace pesquisa {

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
    if (ordem != q)
        novo += QStringLiteral(" order by ") + q + direcao;
    novo.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return novo;
}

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

void PesquisaPalavraPresenter::abre(const QString& valor) {
    valor_ = valor;
    if (temPalavra())
        query_->bind(u"WordSearch", valor);
    query_->open();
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
    const QString anterior = query_->sql();
    try {
        query_->setSql(sqlOrdenadoAlternando(anterior, campo));
        abre(valor_);
        return true;
    } catch (const db::Error&) {
        query_->setSql(anterior);
        abre(valor_);
        return false;
    }
}

} // namespace pesquisa
