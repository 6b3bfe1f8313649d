/*
 * Arranges plant data for the tests and reads back what a confirmation left. Plant tables are
 * written through admin_, the station's IN lists go through host_, and layout queries run on the
 * presenter's database_. The presenter is made at its first use and notes each label in
 * etiquetas_. Call layout() before parametros() or registros(), which refer to the layout it
 * stores.
 */
#include "segundavia/tests/segundaviafixture.h"

#include "db/query.h"
#include "session/u_zelta.h"

// For one carcass this gives 3 x 2 = 6 rows: 1A, 1B, 2A, 2B, 3A, 3B. The extern declaration in the
// header gives this const pointer external linkage.
const char* const kSqlPecasBandas =
    "select r.cracha, o.origem as ORIGEM, b.banda as BANDA\n"
    "  from zelta_pec.registro_abate r\n"
    " cross join (select 1 as origem union all select 2 union all select 3) o\n"
    " cross join (select 'A' as banda union all select 'B') b\n"
    " where r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM\n"
    " order by o.origem, b.banda";

void SegundaViaTest::SetUp() {
    testsupport::PlantTest::SetUp();
    // A skip or fatal failure in the base SetUp() only returns from that function, so it is
    // checked before database_ is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    hoje_ = DataHoraServidor(*database_).date();
    scopedFeedback_ = std::make_unique<ui::ScopedFeedback>(feedback_);
}

void SegundaViaTest::TearDown() {
    // The presenter was built on *database_, so it goes before the base class takes the plant
    // down. Both resets do nothing if SetUp() returned early.
    presenter_.reset();
    scopedFeedback_.reset();
    testsupport::PlantTest::TearDown();
}

SegundaViaGarraoPresenter& SegundaViaTest::presenter() {
    if (!presenter_)
        presenter_ = std::make_unique<SegundaViaGarraoPresenter>(
            *database_, [this](const TEtiqueta& e) { etiquetas_.push_back(e); });
    return *presenter_;
}

EntradaSegundaVia SegundaViaTest::entrada(const QString& porta) const {
    EntradaSegundaVia e;
    e.dataAbate = hoje_;
    e.sequencia = 1;
    e.porta = porta;
    return e;
}

// Replaces the layout without losing the companies that use it. For id 900 their pointers are
// parked at -900, the old fields, registers and layout go, the new row is stored, and the pointers
// return from -900 to 900.
void SegundaViaTest::layout(qint64 id, const QString& sql, int ativo, int novoLayout) {
    // Companies pointing at the layout keep pointing at its replacement.
    db::Query aponta(*admin_,
                     QStringLiteral("update zelta_pec.parametros set layout_etiqueta_classificacao = :novo "
                                    "where layout_etiqueta_classificacao = :antigo"));
    aponta.bind(u"novo", db::Value(-id)).bind(u"antigo", id);
    // The replica role keeps PostgreSQL's foreign key triggers from firing, so a pointer may name
    // -900 for a while. It holds for the admin_ session, on which all statements here run.
    if (GetParam() == db::Backend::PostgreSQL)
        executa(QStringLiteral("SET session_replication_role = replica"));
    aponta.exec();
    // Children go first: fields, then registers, then the layout. In the replica role a cascade
    // would not run either. The id bound here serves the next two statements as well.
    db::Query apaga(*admin_,
                    QStringLiteral("delete from zelta_ven.layout_exp_campo where id_layout_exp_registro in "
                                   "(select id_layout_exp_registro from zelta_ven.layout_exp_registro "
                                   "where id_layout_exp = :id)"));
    apaga.bind(u"id", id).exec();
    apaga.setSql(QStringLiteral("delete from zelta_ven.layout_exp_registro where id_layout_exp = :id"));
    apaga.exec();
    apaga.setSql(QStringLiteral("delete from zelta_ven.layout_exp where id_layout_exp = :id"));
    apaga.exec();
    db::Query q(*admin_,
                QStringLiteral("insert into zelta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, "
                               "novo_layout) values (:id, :descricao, :sql, :ativo, :novo)"));
    q.bind(u"id", id)
        .bind(u"descricao", QStringLiteral("LAYOUT %1").arg(id))
        .bind(u"sql", sql)
        .bind(u"ativo", ativo)
        .bind(u"novo", novoLayout);
    q.exec();
    aponta.bind(u"novo", id).bind(u"antigo", db::Value(-id));
    aponta.exec();
    if (GetParam() == db::Backend::PostgreSQL)
        executa(QStringLiteral("SET session_replication_role = DEFAULT"));
}

void SegundaViaTest::parametrosSemLayout(qint64 idInexistente) {
    // The stand-in on PostgreSQL keeps the reference by a foreign key that a plant's database may
    // not have: the arrangement goes around it.
    if (GetParam() == db::Backend::PostgreSQL)
        executa(QStringLiteral("SET session_replication_role = replica"));
    // Turning the checks back on does not test rows already written, so the pointer to a missing
    // layout stays.
    parametros(idInexistente, 1);
    if (GetParam() == db::Backend::PostgreSQL)
        executa(QStringLiteral("SET session_replication_role = DEFAULT"));
}

void SegundaViaTest::parametros(const db::Value& idLayout, const db::Value& quantidade) {
    // Changes the existing row of company 1 and adds none, so without that row it has no effect.
    // An empty db::Value stores null.
    db::Query q(*admin_,
                QStringLiteral("update zelta_pec.parametros set layout_etiqueta_classificacao = :layout, "
                               "quantidade_etiquetas = :quantidade where codigo_empresa = 1"));
    q.bind(u"layout", idLayout).bind(u"quantidade", quantidade);
    q.exec();
}

void SegundaViaTest::executa(const QString& sql) {
    db::Query q(*admin_, sql);
    q.exec();
}

db::ResultSet SegundaViaTest::linhas(const QString& sql) {
    db::Query q(database_->connection(), sql);
    // Binds only the parameters the query names, with the values of the record that entrada()
    // selects. Others, such as :DATA_ABATE, are not filled in here.
    if (q.hasParameter(u"ID_CARCACA_PESAGEM"))
        q.bind(u"ID_CARCACA_PESAGEM", 5);
    if (q.hasParameter(u"CRACHA"))
        q.bind(u"CRACHA", QStringLiteral("BR0005"));
    q.open();
    return q.result();
}

void SegundaViaTest::executaNaEstacao(const QString& sql) {
    db::Query(*host_, sql).exec();
}

QStringList SegundaViaTest::clausulaIn(int chave) {
    db::Query q(*host_, QStringLiteral("select numero, caracter from zelta.clausula_in where chave = :chave "
                                       "order by numero, caracter"));
    q.bind(u"chave", chave);
    q.open();
    QStringList valores;
    for (int r = 0; r < q.rowCount(); ++r) {
        // A row holds its value in one of two columns: numero 7 comes back as "7", and with numero
        // null the text in caracter is taken.
        const db::Value& numero = q.result().at(r, 0);
        valores << (numero.isNull() ? q.result().at(r, 1).toString() : QString::number(numero.toInt()));
    }
    return valores;
}

void SegundaViaTest::registros(qint64 idLayout, const std::vector<std::vector<Campo>>& registros) {
    db::Query registro(*admin_,
                       QStringLiteral("insert into zelta_ven.layout_exp_registro (id_layout_exp_registro, "
                                      "id_layout_exp, ordem) values (:id, :layout, :ordem)"));
    // The one parameter :conteudo fills both conteudo and nome.
    db::Query campo(*admin_,
                    QStringLiteral("insert into zelta_ven.layout_exp_campo (id_layout_exp_campo, "
                                   "id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) "
                                   "values (:id, :registro, :ordem, :tipo, :formato, :tamanho, :conteudo, "
                                   ":conteudo)"));
    int ordem = 0;
    for (const std::vector<Campo>& campos : registros) {
        ++ordem;
        // Ids follow from the position: the second register of layout 900 is 9002 and its third
        // field 900203. More than 10 registers or 100 fields would run into the ids of the next
        // layout or register.
        const qint64 idRegistro = idLayout * 10 + ordem;
        registro.bind(u"id", idRegistro).bind(u"layout", idLayout).bind(u"ordem", ordem);
        registro.exec();
        int ordemCampo = 0;
        for (const Campo& c : campos) {
            ++ordemCampo;
            // A null formato is stored as SQL null, not as an empty text.
            campo.bind(u"id", idRegistro * 100 + ordemCampo)
                .bind(u"registro", idRegistro)
                .bind(u"ordem", ordemCampo)
                .bind(u"tipo", QString::fromUtf8(c.tipo))
                .bind(u"formato", c.formato ? db::Value(QString::fromUtf8(c.formato)) : db::Value())
                .bind(u"tamanho", c.tamanho)
                .bind(u"conteudo", QString::fromUtf8(c.conteudo));
            campo.exec();
        }
    }
}

db::Value SegundaViaTest::dataUtilizacao(qint64 idLayout) {
    db::Query q(*admin_,
                QStringLiteral("select data_utilizacao from zelta_ven.layout_exp where id_layout_exp = :id"));
    q.bind(u"id", idLayout);
    q.open();
    return q.first(u"data_utilizacao");
}
