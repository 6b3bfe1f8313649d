/*
 * Takes one confirmed second-copy request from input checks to labels on paper or a handover to
 * the label generation thread. The choices go to the scratch table, then the slaughter record
 * leads to its company's parameters, and these to a layout whose SQL text is itself read from the
 * database. The record's values are bound wherever that SQL runs, first alone and then inside the
 * wrapper query of a register layout. `ImprimeSegundaVia` must set `porta_` and `sqlLayout_`
 * before `imprimeRegistros` and the audit step read them. Refusals come back as result values
 * after a message box, while errors of the database or port leave as exceptions and so skip the
 * audit record.
 */
#include "segundavia/segundaviagarraopresenter.h"

#include "core/feedback.h"
#include "db/query.h"
#include "labels/impressora.h"
#include "labels/layoutregistro.h"
#include "segundavia/segundaviaqueries.h"
#include "session/database.h"
#include "session/u_zelta.h"
#include "trilha/trilhaauditoria.h"

#include <QJsonArray>
#include <QStringList>

#include <utility>

namespace sv = segunda_via;

const char* const SegundaViaGarraoPresenter::kTituloInformacao = "..::Informação::..";
const char* const SegundaViaGarraoPresenter::kSemDataAbate =
    "ATENÇÃO! É necessário informar a Data do Abate. Por favor verifique.";
const char* const SegundaViaGarraoPresenter::kSemSequencia =
    "ATENÇÃO! É necessário informar a Sequencia do Abate. Por favor verifique.";
const char* const SegundaViaGarraoPresenter::kSemPeca =
    "É necessário informar uma das peças para realizar a impressão!";
const char* const SegundaViaGarraoPresenter::kSemBanda =
    "É necessário informar uma das bandas para realizar a impressão!";
const char* const SegundaViaGarraoPresenter::kSemDados =
    "ATENÇÃO! Não foi encontrado dados para a Data Abate e Sequencia informada. Por favor verifique.";
const char* const SegundaViaGarraoPresenter::kSemLayout =
    "É necessário informar o layout e quantidade de etiquetas a ser impressa no programa "
    "\"Parâmetros Compra de Gado\" !";
const char* const SegundaViaGarraoPresenter::kLayoutInativo =
    "O Layout (%1) encontra-se inativo! Por favor, verifique! ";

// The slaughter record's values that the layout query may use.
struct SegundaViaGarraoPresenter::RegistroAbate {
    // The four values stay `db::Value` so that a NULL column can still be told from zero or an
    // empty date when it is bound.
    db::Value cracha;
    db::Value dataAbate;
    db::Value codigoEmpresa;
    db::Value idCarcacaPesagem;
};

namespace {

using RegistroAbate = SegundaViaGarraoPresenter::RegistroAbate;

QString texto(const char* fonte) {
    return QString::fromUtf8(fonte);
}

void informacao(const char* fonte) {
    ui::feedback().informationBox(texto(SegundaViaGarraoPresenter::kTituloInformacao), texto(fonte));
}

void erro(const QString& mensagem) {
    ui::feedback().errorBox(QStringLiteral("Erro"), mensagem);
}

void aviso(const QString& mensagem) {
    ui::feedback().warningBox(QStringLiteral("Aviso"), mensagem);
}

// Binds the slaughter record's values to the parameters of `q` that its text uses.
void bindRegistro(db::Query& q, const RegistroAbate& r) {
    // A layout's SQL may use any subset of these four names, so each is looked up before it is
    // bound. The badge is bound as text whatever type its column has.
    if (q.hasParameter(u"CRACHA"))
        q.bind(u"CRACHA", db::Value(r.cracha.toString()));
    // NULL is passed on as NULL; converting it first would put a made-up date, or a zero for the
    // two numbers below, into the comparison.
    if (q.hasParameter(u"DATA_ABATE"))
        q.bind(u"DATA_ABATE", r.dataAbate.isNull() ? db::Value() : db::Value(r.dataAbate.toDateTime()));
    if (q.hasParameter(u"EMPRESA"))
        q.bind(u"EMPRESA",
               r.codigoEmpresa.isNull() ? db::Value() : db::Value::fromNumber(r.codigoEmpresa.toDouble()));
    if (q.hasParameter(u"ID_CARCACA_PESAGEM"))
        q.bind(u"ID_CARCACA_PESAGEM", r.idCarcacaPesagem.isNull()
                                          ? db::Value()
                                          : db::Value::fromNumber(r.idCarcacaPesagem.toDouble()));
}

// The checked cuts and sides as the filter's constants ("1, 3"; "'A', 'B'"; NULL, which matches
// nothing, when none is checked).
QString codigosPecas(const EntradaSegundaVia& e) {
    QStringList codigos;
    for (const auto& [marcada, codigo] :
         {std::pair{e.traseiro, sv::kCodigoTraseiro}, std::pair{e.pontaAgulha, sv::kCodigoPontaAgulha},
          std::pair{e.dianteiro, sv::kCodigoDianteiro}})
        if (marcada)
            codigos << QString::fromLatin1(codigo);
    // `IN ()` is not valid SQL, while `IN (NULL)` is accepted and true for no row.
    // `B_ConfirmarClick` refuses an empty choice, but `ImprimeSegundaVia` is public and can be
    // reached without that check.
    return codigos.isEmpty() ? QStringLiteral("NULL") : codigos.join(QStringLiteral(", "));
}

// The side constants bring their own SQL quotes, so joining them is enough: both sides give `'A',
// 'B'`. The result becomes SQL text and is not bound.
QString codigosBandas(const EntradaSegundaVia& e) {
    QStringList codigos;
    if (e.bandaA)
        codigos << QString::fromLatin1(sv::kCodigoBandaA);
    if (e.bandaB)
        codigos << QString::fromLatin1(sv::kCodigoBandaB);
    return codigos.isEmpty() ? QStringLiteral("NULL") : codigos.join(QStringLiteral(", "));
}

// The output of a register layout: the plain-text job of the current printer for "TSPRN", else the
// port (a device such as LPT1 or COM1 through the printer port map, or a file) written through the
// label layer's port writer, which creates nothing under /dev and gives up on a device that stops
// taking data. The port is tried (opened, a file emptied, closed) before anything is read, so that
// a missing port is reported first; the lines, in the plant's 8-bit code page (Latin-1), each
// followed by CR LF, go out at fecha(). Left without fecha() (an error), nothing more is written and
// a plain-text job is dropped.
class SaidaImpressora {
  public:
    // The comparison is exact and made once; `tsprn` would be treated as a port name. If the trial
    // opening throws, the object does not come into being and the caller gets no further.
    explicit SaidaImpressora(const QString& porta)
        : porta_(porta), textoPadrao_(porta == QStringLiteral("TSPRN")) {
        if (!textoPadrao_)
            enviarDadosPorta({}, porta_);
    }
    // A copy would hold the same collected lines and could send them a second time.
    SaidaImpressora(const SaidaImpressora&) = delete;
    SaidaImpressora& operator=(const SaidaImpressora&) = delete;
    ~SaidaImpressora() = default;

    void escreve(const QString& linha) { dados_ += textoPaginaCodigo(linha) + QByteArrayLiteral("\r\n"); }

    // Call it once, after the last line: the collected bytes are not cleared here, so another call
    // would send them again. With no lines a port is still written with zero bytes, while the
    // current printer gets no job.
    void fecha() {
        if (!textoPadrao_)
            enviarDadosPorta(dados_, porta_);
        else if (!dados_.isEmpty())
            imprimirTextoPadrao(textoDaPaginaCodigo(dados_), porta_);
    }

  private:
    QString porta_;
    bool textoPadrao_;
    QByteArray dados_;
};

} // namespace

// Only the address of the database is kept, so the database must outlive the presenter.
SegundaViaGarraoPresenter::SegundaViaGarraoPresenter(Database& database, IniciaEtiqueta iniciaEtiqueta)
    : database_(&database), iniciaEtiqueta_(std::move(iniciaEtiqueta)) {}

ResultadoSegundaVia SegundaViaGarraoPresenter::B_ConfirmarClick(const EntradaSegundaVia& entrada) {
    // A valid date up to 30 December 1899 counts as not given; 31 December 1899 is the first one
    // accepted.
    if (!entrada.dataAbate.isValid() || entrada.dataAbate <= QDate(1899, 12, 30)) {
        informacao(kSemDataAbate);
        return ResultadoSegundaVia::EntradaRecusada;
    }
    if (entrada.sequencia <= 0) {
        informacao(kSemSequencia);
        return ResultadoSegundaVia::EntradaRecusada;
    }
    if (!entrada.traseiro && !entrada.pontaAgulha && !entrada.dianteiro) {
        informacao(kSemPeca);
        return ResultadoSegundaVia::EntradaRecusada;
    }
    if (!entrada.bandaA && !entrada.bandaB) {
        informacao(kSemBanda);
        return ResultadoSegundaVia::EntradaRecusada;
    }

    // Both keys are emptied before the inserts, otherwise cuts 1, 2 and 3 of an earlier
    // confirmation would stay beside a new choice of cut 1 alone. The refusals above return before
    // this point and leave the rows as they were.
    LimpaClausulaIn(sv::kChavePecas, *database_);
    LimpaClausulaIn(sv::kChaveBandas, *database_);
    // These numbers must agree with the text constants `kCodigoTraseiro`, `kCodigoPontaAgulha` and
    // `kCodigoDianteiro`, which the outer filter query uses for the same cuts.
    const std::pair<bool, int> pecas[] = {
        {entrada.traseiro, 1}, {entrada.pontaAgulha, 2}, {entrada.dianteiro, 3}};
    for (const auto& [marcada, codigo] : pecas)
        if (marcada)
            InsereClausulaIn(sv::kChavePecas, QVariant(codigo), *database_);
    if (entrada.bandaA)
        InsereClausulaIn(sv::kChaveBandas, QVariant(QStringLiteral("A")), *database_);
    if (entrada.bandaB)
        InsereClausulaIn(sv::kChaveBandas, QVariant(QStringLiteral("B")), *database_);

    const ResultadoSegundaVia resultado = ImprimeSegundaVia(entrada);
    registraSegundaVia(entrada, resultado);
    return resultado;
}

// Terminal and user are stored at this moment, so a change of user needs another call before the
// next confirmation.
void SegundaViaGarraoPresenter::setTrilha(TrilhaAuditoria* trilha, QString terminal, QString usuario) {
    trilha_ = trilha;
    terminal_ = std::move(terminal);
    usuario_ = std::move(usuario);
}

void SegundaViaGarraoPresenter::registraSegundaVia(const EntradaSegundaVia& entrada,
                                                   ResultadoSegundaVia resultado) {
    if (!trilha_ ||
        (resultado != ResultadoSegundaVia::EnviadoEtiquetas && resultado != ResultadoSegundaVia::Impresso))
        return;
    QJsonArray cortes;
    for (const auto& [marcado, nome] :
         {std::pair{entrada.traseiro, "traseiro"}, std::pair{entrada.pontaAgulha, "ponta_agulha"},
          std::pair{entrada.dianteiro, "dianteiro"}})
        if (marcado)
            cortes.append(QLatin1String(nome));
    QJsonArray bandas;
    if (entrada.bandaA)
        bandas.append(QStringLiteral("A"));
    if (entrada.bandaB)
        bandas.append(QStringLiteral("B"));
    // `porta_` is already the port of this request, because `ImprimeSegundaVia` sets it before
    // either recorded outcome can be returned. Hindquarter with side B gives `cortes` ["traseiro"]
    // and `bandas` ["B"].
    trilha_->registra(
        QStringLiteral("segunda_via"),
        {{QStringLiteral("data_abate"), entrada.dataAbate.toString(Qt::ISODate)},
         {QStringLiteral("sequencia"), entrada.sequencia},
         {QStringLiteral("cortes"), cortes},
         {QStringLiteral("bandas"), bandas},
         {QStringLiteral("porta"), porta_},
         {QStringLiteral("impressao"),
          resultado == ResultadoSegundaVia::Impresso ? QStringLiteral("registro") : QStringLiteral("modelo")},
         {QStringLiteral("terminal"), terminal_},
         {QStringLiteral("usuario"), usuario_}});
}

ResultadoSegundaVia SegundaViaGarraoPresenter::ImprimeSegundaVia(const EntradaSegundaVia& entrada) {
    db::Connection& conexao = database_->connection();

    db::Query registro(conexao, QString::fromUtf8(sv::kQ_RegistroAbate));
    registro.bind(u"data_abate", db::Value(db::wallClock(entrada.dataAbate)));
    registro.bind(u"sequencia", db::Value::fromNumber(entrada.sequencia));
    registro.open();
    // The record comes first because its company code selects the parameter row, and its values
    // feed the layout query.
    if (registro.isEmpty()) {
        erro(texto(kSemDados));
        return ResultadoSegundaVia::SemDados;
    }
    const RegistroAbate r{registro.first(u"cracha"), registro.first(u"data_abate"),
                          registro.first(u"codigo_empresa"), registro.first(u"id_carcaca_pesagem")};

    db::Query parametro(conexao, QString::fromUtf8(sv::kQ_ParametroGado));
    parametro.bind(u"codigo_empresa", db::Value::fromNumber(r.codigoEmpresa.toDouble()));
    parametro.open();
    // With no parameter row each column reads as a null value, so `first` is not called on an
    // empty result.
    const auto campo = [&parametro](QStringView nome) {
        return parametro.isEmpty() ? db::Value() : parametro.first(nome);
    };
    // Set before the layout checks, so `porta()` names this request's port even when the layout is
    // then refused. A missing slaughter record returns earlier and leaves the previous port.
    porta_ = entrada.porta;

    const qint64 idLayout = campo(u"layout_etiqueta_classificacao").toInt();
    if (idLayout == 0) {
        aviso(texto(kSemLayout));
        return ResultadoSegundaVia::SemLayout;
    }
    // The parameters are left-joined to the layouts, so an id without a layout row brings NULL
    // here and is reported like an inactive layout.
    if (campo(u"etiqueta_classificacao_ativa").toInt() == 0) {
        erro(texto(kLayoutInativo).arg(idLayout));
        return ResultadoSegundaVia::LayoutInativo;
    }
    // The query has already turned NULL or 0 into 1, so a company without a set quantity still
    // gets one copy.
    const int copias = static_cast<int>(campo(u"quantidade_etiquetas").toInt());
    const bool modelo = campo(u"novo_layout").toInt() != 0;

    QString sql =
        BuscaCampo(QString::fromLatin1(sv::kTabelaLayout), QString::fromLatin1(sv::kColunaSqlLayout),
                   QString::fromLatin1(sv::kChaveLayout), QString(), db::Value(idLayout), *database_)
            .toString();
    // The layout query runs unfiltered first, to learn whether it gives rows and whether it has
    // the two filter columns. The emptiness check below therefore looks at the rows before the
    // cuts and sides are applied.
    db::Query consulta(conexao, sql);
    bindRegistro(consulta, r);
    consulta.open();
    if (consulta.isEmpty()) {
        erro(texto(kSemDados));
        return ResultadoSegundaVia::SemDados;
    }
    const db::ResultSet& linhas = consulta.result();
    const int origem = linhas.columnIndex(u"ORIGEM");
    const int banda = linhas.columnIndex(u"BANDA");
    // The filter needs both columns, with values in the first row; otherwise the layout's SQL is
    // used as it is. Hindquarter and side B end in `ORIGEM IN (1)` and `BANDA IN ('B')`. `arg`
    // works on the closing text alone, before the joining, so a `%1` inside the layout's own SQL
    // is left untouched.
    if (origem >= 0 && banda >= 0 && !linhas.at(0, origem).isNull() && !linhas.at(0, banda).isNull())
        sql = QString::fromUtf8(sv::kInicioFiltroPecaBanda) + sql +
              QString::fromUtf8(sv::kFimFiltroPecaBanda).arg(codigosPecas(entrada), codigosBandas(entrada));
    sqlLayout_ = sql;

    if (modelo) {
        TEtiqueta etiqueta;
        etiqueta.imprimeTesteira = true;
        etiqueta.geraLoteEntrada = false;
        etiqueta.validaTesteira = false;
        etiqueta.qtdEtiquetas = copias;
        // The SQL goes out with its named parameters still open; the record's values travel beside
        // it in the fields below.
        etiqueta.sqlFixaImpressao = sql;
        etiqueta.portaImpressora = porta_;
        etiqueta.idLayoutImpressao = static_cast<double>(idLayout);
        etiqueta.cracha = r.cracha.toString();
        etiqueta.dataAbate = r.dataAbate.toVariant();
        etiqueta.codigoEmpresa = r.codigoEmpresa.toVariant();
        etiqueta.idCarcacaPesagem = r.idCarcacaPesagem.toVariant();
        // `etiqueta` is local to this block, so a starter that works on after returning must have
        // taken its own copy.
        iniciaEtiqueta_(etiqueta);
        return ResultadoSegundaVia::EnviadoEtiquetas;
    }
    // The result passed on comes from the unfiltered run. Its columns still fit `sqlLayout_`,
    // since the outer query selects `T.*`.
    return imprimeRegistros(static_cast<double>(idLayout), copias, consulta.result(), r);
}

ResultadoSegundaVia SegundaViaGarraoPresenter::imprimeRegistros(double idLayout, int copias,
                                                                const db::ResultSet& consulta,
                                                                const RegistroAbate& registro) {
    // A print that threw halfway may have left part of its select list here, and the loop below
    // would append to it.
    TempSQL_.clear();
    SaidaImpressora saida(porta_);

    const std::vector<CampoLayout> campos = LerCamposLayout(*database_, idLayout);
    db::Connection& conexao = database_->connection();
    const ConsultaRegistro wrapper = MontarConsultaRegistro(campos, consulta, sqlLayout_, conexao.dialect(),
                                                            FormaColunaLayout::SegundaVia);
    // The first column opens the list with `SELECT` and later ones add a comma, so expressions x
    // and y give `SELECT x, y`. This text is only for the accessor; the query that runs is
    // `wrapper.sql`.
    for (const ColunaLayout& coluna : wrapper.colunas)
        TempSQL_ +=
            (TempSQL_.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", ")) + coluna.expressao;
    sqlRegistros_ = wrapper.sql;

    db::Query q(conexao, wrapper.sql);
    // The layout's SQL sits inside the wrapper with its parameters, so the new query needs them
    // bound again.
    bindRegistro(q, registro);
    q.open();
    const QStringList linhas = LinhasArquivoRegistro(q.result(), wrapper);
    // The query runs once and its lines are repeated as a block: two copies of lines A and B come
    // out as A, B, A, B.
    for (int copia = 0; copia < copias; ++copia)
        for (const QString& linha : linhas)
            saida.escreve(linha);

    TempSQL_.clear();
    // Sending comes before the use is recorded, so a port that fails here throws and the layout is
    // not marked as used.
    saida.fecha();
    RegistraUsoLayout(*database_, idLayout);
    return ResultadoSegundaVia::Impresso;
}
