/*
 * Turns a label record into the named parameter values of a layout's SQL, and prints ZPL layouts
 * by replacing markers in a template with the query's columns. One table of known names serves two
 * paths. For ZPL layouts, a list is built with the names the SQL uses, then bound, and each row of
 * the result becomes one text sent to the port. For register layouts, the same table gives a
 * vector of converted values, with its own rule for each name. Values needing a database lookup
 * are fetched on first use and kept while one list is built.
 */
#include "labels/parametrosetiqueta.h"

#include "db/dialect.h"
#include "db/query.h"
#include "labels/impressora.h"
#include "labels/layoutregistro.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <QLocale>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

constexpr char kResolucao[] = "SELECT resolucao_impressora_zebra AS RESOLUCAO_IMPRESSORA_ZEBRA\n"
                              "  FROM zelta_pcp.parametro_balanca\n"
                              " WHERE codigo_empresa = :codigo_empresa\n"
                              "   AND estacao = :estacao";

// A layout whose NOVO_LAYOUT is not 1 gives no row here, so ImprimirLayout reports it as not
// found.
constexpr char kLayout[] = "SELECT L.SQL AS SQL, L.LAYOUT_ETIQUETA AS LAYOUT_ETIQUETA,\n"
                           "       L.LAYOUT_ETIQUETA_300DPI AS LAYOUT_ETIQUETA_300DPI,\n"
                           "       L.LAYOUT_ETIQUETA_600DPI AS LAYOUT_ETIQUETA_600DPI\n"
                           "  FROM ZELTA_VEN.LAYOUT_EXP L\n"
                           " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP\n"
                           "   AND L.NOVO_LAYOUT = 1";

// Lookups of the vocabulary (table, column and key are program constants).
const QString kTabelaBalanca = QStringLiteral("ZELTA_PCP.PARAMETRO_BALANCA");
const QString kTabelaLinha = QStringLiteral("ZELTA_PCP.LINHA_PRODUCAO");

// How a register layout binds a parameter of the vocabulary.
enum class Registro { Igual, ComoTexto, ComoData, Empresa, NaoLiga };

// Values a parameter may need beyond the label record: looked up only when a parameter uses them,
// once per list.
class Consultas {
  public:
    // Keeps references only, so the label record and the database must outlive this object; its
    // users create it as a local variable for one list.
    Consultas(const TEtiqueta& etiqueta, Database& database) : etiqueta_(etiqueta), database_(database) {}

    // Finds the station's row with both sides in upper case. The optional is filled even when the
    // lookup gives null, so a missing row is not searched for again.
    QVariant maquina() {
        if (!maquina_)
            maquina_ =
                BuscaCampo(kTabelaBalanca, QStringLiteral("ID_PARAMETRO_BALANCA"),
                           QStringLiteral("upper(ESTACAO)"), QString(), NomeEstacao().toUpper(), database_)
                    .toVariant();
        return *maquina_;
    }
    // A record without a production line (id 0) answers with its own company and runs no query;
    // otherwise the company is that of the line.
    QVariant empresa() {
        if (etiqueta_.idLinhaProducao == 0)
            return etiqueta_.codigoEmpresa;
        if (!empresa_)
            empresa_ = BuscaCampo(kTabelaLinha, QStringLiteral("CODIGO_EMPRESA"),
                                  QStringLiteral("ID_LINHA_PRODUCAO"), QString(),
                                  db::Value::fromNumber(etiqueta_.idLinhaProducao), database_)
                           .toVariant();
        return *empresa_;
    }
    // The company of the session, which may differ from the company of the label's production line
    // given by empresa().
    QVariant empresaConectada() {
        if (!empresaConectada_)
            empresaConectada_ = EmpresaAtual(database_).toVariant();
        return *empresaConectada_;
    }

  private:
    const TEtiqueta& etiqueta_;
    Database& database_;
    // An empty optional means "not looked up yet", while a null QVariant inside it means "looked
    // up, no value". Merging the two states would repeat the query for each parameter that uses
    // the value.
    std::optional<QVariant> maquina_;
    std::optional<QVariant> empresa_;
    std::optional<QVariant> empresaConectada_;
};

// One known parameter name. The function is called only when a query uses the name, which is what
// keeps the lookups in Consultas on demand.
struct Vocabulo {
    const char* nome;
    // Chooses the conversion in valorBanco; register layouts may override it through `registro`.
    TipoDadosParametro tipo;
    std::function<QVariant(const TEtiqueta&, Consultas&)> valor;
    Registro registro;
};

// A date that was never filled becomes null and is bound as null; passed on as an invalid date, it
// would make valorBanco throw.
QVariant data(const QDateTime& d) {
    return d.date().isValid() ? QVariant(db::wallClock(d)) : QVariant();
}

// Built on the first call and kept for the whole run, so the pointers procurar returns stay valid.
// Several names share one value: DATA and DATA_PRODUCAO, PESO and PESO_LIQUIDO, CODIGO_EMPRESA and
// EMPRESA. Their register rules may still differ: DATA is bound in a ZPL layout but goes as null
// to a register layout, where DATA_PRODUCAO keeps its value.
const std::vector<Vocabulo>& vocabulario() {
    using T = TipoDadosParametro;
    using E = const TEtiqueta&;
    using C = Consultas&;
    static const std::vector<Vocabulo> v = {
        {"ID_LOTE_ENTRADA", T::Float, [](E e, C) { return e.idLoteEntrada; }, Registro::Igual},
        {"NUMERO_CAIXA", T::String, [](E e, C) { return QVariant(e.numeroCaixa); }, Registro::Igual},
        {"ID_IDIOMA", T::Float, [](E e, C) { return e.idIdioma; }, Registro::Igual},
        {"MAQUINA", T::String, [](E, C c) { return c.maquina(); }, Registro::ComoTexto},
        {"DATA_IMPRESSA", T::DateTime, [](E e, C) { return data(e.dataImpressa); }, Registro::Igual},
        {"DATA_PRODUCAO", T::DateTime, [](E e, C) { return data(e.dataProducao); }, Registro::Igual},
        {"DATA", T::DateTime, [](E e, C) { return data(e.dataProducao); }, Registro::NaoLiga},
        {"PESO", T::Float, [](E e, C) { return QVariant(e.pesoLiquido); }, Registro::Igual},
        {"NUMERO_LOTE", T::Float, [](E e, C) { return QVariant(e.numeroLote); }, Registro::Igual},
        {"DATA_VALIDADE", T::DateTime, [](E e, C) { return data(e.dataValidade); }, Registro::ComoData},
        {"QUANTIDADE", T::Float, [](E e, C) { return QVariant(e.qtdPC); }, Registro::Igual},
        {"CODIGO_PRODUTO", T::String, [](E e, C) { return QVariant(e.codigoProduto); }, Registro::Igual},
        {"TARA_CAIXA", T::Float, [](E e, C) { return QVariant(e.taraCaixa); }, Registro::Igual},
        {"TARA_EMBALAGEM", T::Float, [](E e, C) { return QVariant(e.taraEmbalagem); }, Registro::Igual},
        {"PESO_BRUTO", T::Float, [](E e, C) { return QVariant(e.pesoBruto); }, Registro::Igual},
        {"PESO_LIQUIDO", T::Float, [](E e, C) { return QVariant(e.pesoLiquido); }, Registro::Igual},
        {"SEQUENCIAL_PRODUTO", T::Float, [](E e, C) { return QVariant(e.sequencialProduto); },
         Registro::Igual},
        {"CODIGO_EMPRESA", T::Float, [](E, C c) { return c.empresa(); }, Registro::Empresa},
        {"EMPRESA", T::Float, [](E, C c) { return c.empresa(); }, Registro::Empresa},
        {"CLIENTE", T::Float, [](E e, C) { return e.codigoCliente; }, Registro::Igual},
        {"CODIGO_FABRICA", T::String, [](E e, C) { return QVariant(e.codigoFabricaCodBar); },
         Registro::Igual},
        {"PRODUTO_SIMILAR", T::String, [](E e, C) { return e.codigoProdutoSimilar; }, Registro::Igual},
        {"SEQUENCIAL_PRODUTO_SIMILAR", T::Float, [](E e, C) { return e.sequencialProdutoSimilar; },
         Registro::Igual},
        {"ID_CARCACA_PESAGEM", T::Float, [](E e, C) { return e.idCarcacaPesagem; }, Registro::Igual},
        {"CRACHA", T::String, [](E e, C) { return QVariant(e.cracha); }, Registro::Igual},
        {"DATA_ABATE", T::DateTime, [](E e, C) { return e.dataAbate; }, Registro::Igual},
        {"EMPRESA_CONECTADA", T::Float, [](E, C c) { return c.empresaConectada(); }, Registro::Igual},
        {"ID_PALLET", T::Float, [](E e, C) { return e.idPallet; }, Registro::Igual},
        {"ID_GANCHEIRA", T::Float, [](E e, C) { return e.idGancheira; }, Registro::Igual},
        {"BANDA", T::Integer, [](E e, C) { return QVariant(e.banda); }, Registro::Igual},
        {"RASTREABILIDADE", T::String, [](E e, C) { return QVariant(e.rastreabilidade); }, Registro::NaoLiga},
        {"ID_TABELA_PCP", T::Float, [](E e, C) { return e.idTabelaPcp; }, Registro::NaoLiga},
        {"ID_ITEM_TABELA_PCP", T::Float, [](E e, C) { return e.idItemTabelaPcp; }, Registro::NaoLiga},
    };
    return v;
}

// Ignores letter case, since the name comes as written in the query text. Gives null for an
// unknown name, which ParametrosRegistro accepts and binds as a null value.
const Vocabulo* procurar(const QString& nome) {
    for (const Vocabulo& v : vocabulario())
        if (nome.compare(QLatin1String(v.nome), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// The value of a parameter as the database receives it, by its type. Throws std::invalid_argument
// when the value does not convert. An empty text is null, as in the ERP's database.
db::Value valorBanco(const QVariant& valor, TipoDadosParametro tipo) {
    // Nulls leave before the type is looked at, so a missing value never counts as a conversion
    // error.
    if (db::isNullVariant(valor))
        return {};
    switch (tipo) {
    case TipoDadosParametro::String: {
        const QString texto = valor.toString();
        if (texto.isEmpty())
            return {};
        return texto;
    }
    case TipoDadosParametro::Integer:
    case TipoDadosParametro::Float: {
        // Blank text stands for a missing number and becomes null; without this test the
        // conversion below would fail and stop the label.
        if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        // Text is read with a point as decimal separator whatever the system's locale: " 12.5 "
        // gives 12.5, while "12,5" does not convert and throws.
        const double numero = valor.typeId() == QMetaType::QString ? valor.toString().trimmed().toDouble(&ok)
                                                                   : valor.toDouble(&ok);
        if (!ok || !std::isfinite(numero))
            throw std::invalid_argument("number");
        // The fraction is cut, not rounded: 12.9 gives 12 and -12.9 gives -12.
        if (tipo == TipoDadosParametro::Integer) {
            // Only whole parts a 64-bit integer holds: -2^63 <= n < 2^63.
            const double inteiro = std::trunc(numero);
            // The upper bound is exclusive because 2^63 is exact as a double but does not fit a
            // qint64, and casting it would be undefined behaviour.
            if (!(inteiro >= -9223372036854775808.0 && inteiro < 9223372036854775808.0))
                throw std::invalid_argument("integer");
            return db::Value(static_cast<qint64>(inteiro));
        }
        return db::Value::fromNumber(numero);
    }
    case TipoDadosParametro::DateTime: {
        QDateTime d;
        if (valor.typeId() == QMetaType::QDate)
            d = db::wallClock(valor.toDate());
        else if (valor.typeId() == QMetaType::QString)
            d = db::Value(valor.toString()).toDateTime();
        else
            d = db::wallClock(valor.toDateTime());
        // Text that is no date ends here as well; the callers catch the exception and rethrow it
        // with the parameter's name.
        if (!d.isValid())
            throw std::invalid_argument("date");
        return d;
    }
    }
    return {};
}

ErroLayoutEtiqueta vazioLayout(const QString& campo, double idLayout) {
    return ErroLayoutEtiqueta(QStringLiteral("O campo ") + campo + QStringLiteral(" do Layout Etiqueta (") +
                              db::numberText(idLayout) +
                              QStringLiteral(") está vazio. Por favor verifique."));
}

// Gives the operator the parameter, its value and the number of its type in the enum. The callers
// build it from the std::invalid_argument of valorBanco, which knows no parameter name.
ErroLayoutEtiqueta erroValor(const QString& nome, const QVariant& valor, TipoDadosParametro tipo) {
    return ErroLayoutEtiqueta(QStringLiteral("Atenção Problemas no parâmetro ") + nome +
                              QStringLiteral(" com valor ") + valor.toString() +
                              QStringLiteral(" e tipo de dados ") + QString::number(static_cast<int>(tipo)));
}

// The value a register layout binds for vocabulary entry `v`.
db::Value valorRegistro(const Vocabulo& v, const QVariant& valor, const TEtiqueta& etiqueta) {
    switch (v.registro) {
    case Registro::Igual:
        return valorBanco(valor, v.tipo);
    // Bound as text whatever type the vocabulary entry declares.
    case Registro::ComoTexto:
        return valorBanco(valor, TipoDadosParametro::String);
    // Drops the time of day, so a validity at 14:30 is bound as the date alone. ZPL layouts bind
    // the same parameter with its time.
    case Registro::ComoData: {
        const db::Value d = valorBanco(valor, TipoDadosParametro::DateTime);
        return d.isNull() ? d : db::Value(db::wallClock(d.toDateTime().date()));
    }
    // When the lookup by production line gave nothing, the company written in the label record is
    // used instead.
    case Registro::Empresa:
        return valorBanco(db::isNullVariant(valor) || valor.toString().isEmpty() ? etiqueta.codigoEmpresa
                                                                                 : valor,
                          TipoDadosParametro::Float);
    case Registro::NaoLiga:
        break;
    }
    return {};
}

// Replaces every occurrence of `marcador` (letter case ignored) in `texto` by `valor`, written for
// the ZPL place of each occurrence.
QString substituir(const QString& texto, const QString& marcador, const QString& valor) {
    // Text between markers goes through comandos so that the tracker knows, at each marker,
    // whether it lies in field data. In "^FD<<X>>^FS" the value "A^B" comes out as "^FDA B^FS";
    // with "^FH" before the "^FD" it is written "A_5EB".
    TextoZpl saida;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype achado = texto.indexOf(marcador, inicio, Qt::CaseInsensitive);
        if (achado < 0)
            break;
        saida.comandos(QStringView(texto).mid(inicio, achado - inicio));
        saida.valor(valor);
        // Continues after the marker in the source text, so a value that contains the marker
        // itself is not replaced again and the loop ends.
        inicio = achado + marcador.size();
    }
    saida.comandos(QStringView(texto).mid(inicio));
    return saida.texto();
}

} // namespace

// Follows the commands to know whether the next character falls in field data and whether
// hexadecimal escapes are on there. It changes only this state; the text itself is written by
// comandos.
void TextoZpl::ler(QStringView pedaco) {
    // A command may be split between pieces (lines are joined on their way to the printer): what
    // could still be the start of one waits for the next piece.
    const QString texto = pendente_ + pedaco.toString();
    pendente_.clear();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('^') && c != QLatin1Char('~'))
            continue;
        // A command needs its prefix and two letters to be recognised: a piece ending in "^F"
        // waits, and a next piece starting with "D" completes "^FD".
        if (i + 2 >= texto.size()) {
            pendente_ = texto.mid(i);
            return;
        }
        const QString nome = texto.mid(i + 1, 2).toUpper();
        // From here until FS, XA or XZ, values are field data and may not contain command
        // prefixes.
        if (nome == QLatin1String("FD") || nome == QLatin1String("FV")) {
            dadosCampo_ = true;
        } else if (nome == QLatin1String("FH")) {
            if (i + 3 >= texto.size()) {
                pendente_ = texto.mid(i); // the indicator may follow
                return;
            }
            // The indicator is "_" unless another character follows the command. In "^FH^FD" the
            // fourth character starts the next command, so "_" stays; in "^FH\" it becomes "\".
            hexadecimal_ = true;
            indicador_ = QLatin1Char('_');
            const QChar a = texto[i + 3];
            if (a != QLatin1Char('^') && a != QLatin1Char('~') && a.unicode() > 0x20)
                indicador_ = a;
        } else if (nome == QLatin1String("FS") || nome == QLatin1String("XA") ||
                   nome == QLatin1String("XZ")) {
            // The hexadecimal mode holds for one field only, so it is cleared together with the
            // field data state.
            dadosCampo_ = false;
            hexadecimal_ = false;
            indicador_ = QLatin1Char('_');
        }
    }
}

// The piece is written whole at once, including a command still waiting in pendente_; that copy
// serves recognition only and must not be written again.
void TextoZpl::comandos(QStringView pedaco) {
    texto_ += pedaco;
    ler(pedaco);
}

// Outside field data the value counts as part of the commands and is written unchanged, so a
// column may carry ZPL of its own. Inside it, "^" and "~" are replaced one by one.
void TextoZpl::valor(const QString& valor) {
    if (!dadosCampo_) {
        comandos(valor);
        return;
    }
    // A command the layout left unfinished right before the value is finished with blanks, so that
    // the value's characters never become its name.
    if (!pendente_.isEmpty())
        comandos(QString(4 - pendente_.size(), QLatin1Char(' ')));
    if (!dadosCampo_) {
        comandos(valor);
        return;
    }
    for (const QChar c : valor) {
        // With hexadecimal on, the printer turns the escape back into the character; without it
        // there is no way to write one inside the data, so a blank takes its place. The result
        // never contains a prefix, which is why it need not pass through ler.
        if (c == QLatin1Char('^'))
            texto_ += hexadecimal_ ? indicador_ + QStringLiteral("5E") : QStringLiteral(" ");
        else if (c == QLatin1Char('~'))
            texto_ += hexadecimal_ ? indicador_ + QStringLiteral("7E") : QStringLiteral(" ");
        else
            texto_ += c;
    }
}

// The list takes ownership; the index returned is valid for Get.
int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> parametro) {
    itens_.push_back(std::move(parametro));
    return static_cast<int>(itens_.size()) - 1;
}

TParametrosEtiqueta* TParametrosEtiquetaList::Get(int indice) const {
    // An index out of range throws std::out_of_range, a negative one too, since the cast makes it
    // a huge number. The pointer still belongs to the list.
    return itens_.at(static_cast<size_t>(indice)).get();
}

// Compares both names in upper case by the system's locale. When a name occurs twice the first one
// added wins, so the order in MontarParametrosEtiqueta matters.
TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& nome) const {
    const QLocale local = QLocale::system();
    const QString procurado = local.toUpper(nome);
    for (const auto& p : itens_)
        if (local.toUpper(p->nome) == procurado)
            return p.get();
    return nullptr;
}

// Checks everything that can be checked (layout, template, query text, parameter names and values)
// before opening the query, so such errors come before any label is printed. Failures are thrown;
// a query without rows prints nothing and still returns true.
bool TParametrosEtiquetaList::ImprimirLayout(Database& database, const QString& porta,
                                             const QString& sqlLayout, const QString& resolucao,
                                             double idLayout) {
    const QString id = db::numberText(idLayout);

    QString resolucaoUsada = resolucao;
    // The caller's resolution comes first, then the one configured for this company and station,
    // then "1" when the station has no row.
    if (resolucaoUsada.isEmpty()) {
        db::Query q(database.connection(), QString::fromLatin1(kResolucao));
        q.bind(u"codigo_empresa", EmpresaAtual(database));
        q.bind(u"estacao", NomeEstacao());
        q.open();
        resolucaoUsada =
            q.isEmpty() ? QStringLiteral("1") : q.first(u"RESOLUCAO_IMPRESSORA_ZEBRA").toString();
    }

    db::Query layout(database.connection(), QString::fromLatin1(kLayout));
    layout.bind(u"ID_LAYOUT_EXP", db::Value::fromNumber(idLayout));
    layout.open();
    if (layout.isEmpty())
        throw ErroLayoutEtiqueta(QStringLiteral("Layout Etiqueta (") + id +
                                 QStringLiteral(") não localizado. Por favor verifique."));
    const QString sqlProprio = layout.first(u"SQL").toString();
    // Required even when the caller passes its own `sqlLayout`, which replaces this text further
    // down.
    if (sqlProprio.trimmed().isEmpty())
        throw ErroLayoutEtiqueta(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
                                 QStringLiteral(") está vazio. Por favor verifique."));
    struct Resolucao {
        const char* codigo;
        const char16_t* coluna;
        const char* nome;
    };
    static constexpr Resolucao resolucoes[] = {{"1", u"LAYOUT_ETIQUETA", "Código ZPL 203 dpi"},
                                               {"2", u"LAYOUT_ETIQUETA_300DPI", "Código ZPL 300 dpi"},
                                               {"3", u"LAYOUT_ETIQUETA_600DPI", "Código ZPL 600 dpi"}};
    QString modelo;
    // Only the template of the resolution in use must be filled: with "2" a blank 203 dpi column
    // does no harm.
    for (const Resolucao& r : resolucoes)
        if (resolucaoUsada == QLatin1String(r.codigo)) {
            modelo = layout.first(r.coluna).toString();
            if (modelo.trimmed().isEmpty())
                throw vazioLayout(QString::fromUtf8(r.nome), idLayout);
        }

    // Must come before the query is opened, because the text, whether the layout's or the
    // caller's, runs with the rights of the session.
    VerificaConsultaLayout(database, idLayout, sqlLayout.isEmpty() ? sqlProprio : sqlLayout);
    db::Query consulta(database.connection(), sqlLayout.isEmpty() ? sqlProprio : sqlLayout);
    // A separate pass over the names, so an unknown parameter is reported before any value is
    // converted or bound.
    for (const QString& nome : consulta.parameterNames()) {
        const TParametrosEtiqueta* p = GetParam(nome);
        if (!p)
            throw ErroLayoutEtiqueta(QStringLiteral("Parâmetro (") + nome +
                                     QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                                     QStringLiteral(") não previsto na Rotina de Impressão"));
    }
    for (const QString& nome : consulta.parameterNames()) {
        const TParametrosEtiqueta* p = GetParam(nome);
        try {
            // Binds with the type kept in the list, not the vocabulary's, as internal labels
            // change the type of EMPRESA.
            consulta.bind(nome, valorBanco(p->valor, p->tipoDados));
        } catch (const std::invalid_argument&) {
            throw erroValor(nome, p->valor, p->tipoDados);
        }
    }
    consulta.open();

    const db::ResultSet& r = consulta.result();
    for (int linha = 0; linha < r.rowCount(); ++linha) {
        // Each row starts from the untouched template; reusing the text of the previous row would
        // find its markers already replaced.
        QString texto = modelo;
        for (int c = 0; c < r.columnCount(); ++c) {
            // Markers are compared with the layout's form of the name: a PostgreSQL column "peso"
            // fills "<<PESO>>".
            const QString nome = nomeColunaLayout(r.columns()[static_cast<size_t>(c)].name);
            const QString valor = r.at(linha, c).toString();
            const QString marcador = QStringLiteral("<<") + nome + QStringLiteral(">>");
            // At least one marker must match in exact case to start the replacement, which then
            // covers its other spellings too.
            if (texto.contains(marcador, Qt::CaseSensitive))
                texto = substituir(texto, marcador, valor);
            // The column holds UTF-16LE in hexadecimal, so "41004200" prints as "AB". The plain
            // marker of the same column prints the digits as they are.
            const QString marcadorUnicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
            if (texto.contains(marcadorUnicode, Qt::CaseSensitive))
                texto = substituir(texto, marcadorUnicode, HexParaTexto(valor.toLatin1()));
        }
        EnviarTextoPorta(texto, porta);
        // Reached only when sending did not throw, once per row. If a later row fails, the labels
        // already sent stay sent and counted.
        RegistraUsoLayout(database, idLayout);
    }
    return true;
}

// Only the parser is needed, so a dialect is created without a connection; SQLite's rules decide
// what is quoted text or comment and what is a parameter.
QStringList parametrosUsadosSql(const QString& sql) {
    const auto dialect = db::makeDialect(db::Backend::SQLite);
    return db::parseNamedParameters(sql, *dialect).names;
}

// Adds a vocabulary entry only if the SQL names it, which spares the lookups of the others. The
// list returned belongs to the caller and is what ImprimirLayout searches for each name of its
// query.
std::unique_ptr<TParametrosEtiquetaList> MontarParametrosEtiqueta(const TEtiqueta& etiqueta,
                                                                  const QString& sqlLayout,
                                                                  Database& database,
                                                                  int quantidadeEtiquetasInternas) {
    auto lista = std::make_unique<TParametrosEtiquetaList>();
    const QStringList usados = parametrosUsadosSql(sqlLayout);
    const auto usa = [&](const QString& nome) { return usados.contains(nome, Qt::CaseInsensitive); };
    Consultas consultas(etiqueta, database);
    const auto adicionar = [&](const QString& nome, TipoDadosParametro tipo, const QVariant& valor) {
        auto p = std::make_unique<TParametrosEtiqueta>();
        p->nome = nome;
        p->tipoDados = tipo;
        p->valor = valor;
        lista->Add(std::move(p));
    };
    for (const Vocabulo& v : vocabulario()) {
        const QString nome = QString::fromLatin1(v.nome);
        if (!usa(nome))
            continue;
        // On internal labels EMPRESA carries the product code as text, so neither the company
        // lookup nor the numeric conversion applies.
        if (etiqueta.etiquetaInterna && nome == QLatin1String("EMPRESA"))
            adicionar(nome, TipoDadosParametro::String, etiqueta.codigoProduto);
        else
            adicionar(nome, v.tipo, v.valor(etiqueta, consultas));
    }
    if (etiqueta.etiquetaInterna) {
        // The number of internal labels requested goes to QUANTIDADE_ETIQUETAS and to REPRESENTANTE.
        if (usa(QStringLiteral("QUANTIDADE_ETIQUETAS")))
            adicionar(QStringLiteral("QUANTIDADE_ETIQUETAS"), TipoDadosParametro::Integer,
                      quantidadeEtiquetasInternas);
        if (usa(QStringLiteral("REPRESENTANTE")))
            adicionar(QStringLiteral("REPRESENTANTE"), TipoDadosParametro::Integer,
                      quantidadeEtiquetasInternas);
        if (usa(QStringLiteral("CODIGO_BARRA")))
            adicionar(QStringLiteral("CODIGO_BARRA"), TipoDadosParametro::String,
                      etiqueta.codigoBarrasEtiquetaInterna);
        // Added without asking whether the SQL uses them. They come last, so a name already in the
        // list keeps its earlier value in GetParam.
        for (const ParametroAdicional& p : etiqueta.parametrosAdicionais)
            adicionar(p.parametro, TipoDadosParametro::String, p.valor);
    }
    return lista;
}

// Gives one entry per name in the query, in the parser's order. Unlike ImprimirLayout, it accepts
// a name outside the vocabulary and leaves its value null.
std::vector<ParametroRegistro> ParametrosRegistro(const QString& sql, const TEtiqueta& etiqueta,
                                                  Database& database) {
    std::vector<ParametroRegistro> parametros;
    Consultas consultas(etiqueta, database);
    for (const QString& nome : parametrosUsadosSql(sql)) {
        ParametroRegistro p{nome, {}};
        const Vocabulo* v = procurar(nome);
        // For a name that is not bound, the value function is not called either, so it causes no
        // lookup and cannot fail to convert.
        if (v && v->registro != Registro::NaoLiga) {
            const QVariant valor = v->valor(etiqueta, consultas);
            try {
                p.valor = valorRegistro(*v, valor, etiqueta);
            } catch (const std::invalid_argument&) {
                throw erroValor(nome, valor, v->tipo);
            }
        }
        parametros.push_back(std::move(p));
    }
    return parametros;
}

// Call it before opening the query. The values are returned so that the wrapper query, which
// contains the same text and parameters, can be bound alike without repeating the lookups.
std::vector<ParametroRegistro> BindParametrosRegistro(db::Query& query, const TEtiqueta& etiqueta,
                                                      Database& database) {
    std::vector<ParametroRegistro> parametros = ParametrosRegistro(query.sql(), etiqueta, database);
    for (const ParametroRegistro& p : parametros)
        query.bind(p.nome, p.valor);
    return parametros;
}
