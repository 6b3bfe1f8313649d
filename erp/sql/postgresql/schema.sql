-- ERP stand-in schema, PostgreSQL.
-- Ids bigint, weights numeric(12,3), codes integer, dates timestamp, flags integer, texts varchar.

CREATE SCHEMA zelta;
CREATE SCHEMA zelta_fis;
CREATE SCHEMA zelta_mat;
CREATE SCHEMA zelta_ven;
CREATE SCHEMA zelta_pcp;
CREATE SCHEMA zelta_pec;
CREATE SCHEMA zelta_rh;

-- zelta ----------------------------------------------------------------------------------------

-- Session rows written by the host before it hands its connection over.
CREATE TABLE zelta.zelta_session (
    name      varchar(100) NOT NULL,
    c_value   varchar(4000),
    n_value   numeric,
    d_value   timestamp,
    sid       bigint NOT NULL DEFAULT pg_backend_pid(),
    criado_em timestamp DEFAULT localtimestamp
);
CREATE INDEX ix_zelta_session_name ON zelta.zelta_session (sid, name);
-- Each connection sees and consumes only the rows it wrote: stations that attach at the same
-- moment never take each other's parameters.
ALTER TABLE zelta.zelta_session ENABLE ROW LEVEL SECURITY;
CREATE POLICY zelta_session_own_rows ON zelta.zelta_session
    USING (sid = pg_backend_pid()) WITH CHECK (sid = pg_backend_pid());

-- Scratch lists used as the source of IN lists. Private to each connection, as the ERP's are: two
-- stations that fill the same key at the same moment never clear or read each other's list.
CREATE TABLE zelta.clausula_in (
    chave    integer NOT NULL,
    numero   numeric,
    data     timestamp,
    caracter varchar(4000),
    sid      bigint NOT NULL DEFAULT pg_backend_pid()
);
CREATE INDEX ix_clausula_in_chave ON zelta.clausula_in (sid, chave);
ALTER TABLE zelta.clausula_in ENABLE ROW LEVEL SECURITY;
CREATE POLICY clausula_in_own_rows ON zelta.clausula_in
    USING (sid = pg_backend_pid()) WITH CHECK (sid = pg_backend_pid());

-- One-row configuration of the ERP installation.
CREATE TABLE zelta.config_zelta (
    id_config_zelta            integer NOT NULL DEFAULT 1 PRIMARY KEY CHECK (id_config_zelta = 1),
    versao_controle_estoque    integer NOT NULL DEFAULT 2,
    gerar_estoque_abate        varchar(1) NOT NULL DEFAULT 'E' CHECK (gerar_estoque_abate IN ('E', 'P', 'N')),
    contabilizacao_online      integer NOT NULL DEFAULT 0,
    nome_instalacao            varchar(60)
);

-- Companies each database user may work with.
CREATE TABLE zelta.usuario_empresa (
    usuario        varchar(30) NOT NULL,
    codigo_empresa integer NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- Operator texts for raw error texts: the first pattern (LIKE, case ignored) that matches wins.
CREATE TABLE zelta.mensagem_erro (
    id_mensagem_erro integer PRIMARY KEY,
    padrao           varchar(400) NOT NULL,
    mensagem         varchar(2000) NOT NULL
);

-- zelta_fis --------------------------------------------------------------------------------------

CREATE TABLE zelta_fis.empresa (
    codigo_empresa integer PRIMARY KEY,
    razao_social   varchar(100) NOT NULL,
    nome_fantasia  varchar(60),
    cnpj           varchar(18),
    cidade         varchar(60),
    uf             varchar(2),
    ativa          integer NOT NULL DEFAULT 1
);

CREATE SEQUENCE zelta_fis.sq_inconsistencia_contabilizacao;

-- Inconsistencies of the last failed accounting, filled by pkg_inconsistencia_contabil.
CREATE TABLE zelta_fis.inconsistencia_contabilizacao (
    id_inconsistencia_contabilizacao bigint PRIMARY KEY
        DEFAULT nextval('zelta_fis.sq_inconsistencia_contabilizacao'),
    codigo_empresa integer NOT NULL,
    data           timestamp NOT NULL,
    chave          bigint,
    especie        varchar(60),
    documento      varchar(60),
    descricao_erro varchar(4000)
);
CREATE INDEX ix_inconsistencia_contab_data ON zelta_fis.inconsistencia_contabilizacao (data, especie);

-- Accounting entries the online accounting could not post (source of grava_inconsistencia).
CREATE TABLE zelta_fis.inconsistencia_contabil_pendente (
    id_inconsistencia_pendente bigint PRIMARY KEY,
    codigo_empresa integer NOT NULL REFERENCES zelta_fis.empresa (codigo_empresa),
    data           timestamp NOT NULL,
    chave          bigint,
    especie        varchar(60),
    documento      varchar(60),
    descricao_erro varchar(4000)
);

-- zelta_mat --------------------------------------------------------------------------------------

CREATE TABLE zelta_mat.almoxarifado (
    codigo_almoxarifado integer PRIMARY KEY,
    codigo_empresa      integer NOT NULL,
    descricao           varchar(60) NOT NULL,
    ativo               integer NOT NULL DEFAULT 1
);

CREATE TABLE zelta_mat.camara (
    id_camara           bigint PRIMARY KEY,
    codigo_camara       varchar(10) NOT NULL,
    descricao           varchar(60) NOT NULL,
    codigo_empresa      integer NOT NULL,
    codigo_almoxarifado integer REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado),
    capacidade_cabecas  integer,
    ativa               integer NOT NULL DEFAULT 1,
    UNIQUE (codigo_empresa, codigo_camara)
);

CREATE TABLE zelta_mat.endereco_almoxarifado (
    id_endereco_almoxarifado bigint PRIMARY KEY,
    codigo_almoxarifado      integer NOT NULL REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado),
    id_camara                bigint REFERENCES zelta_mat.camara (id_camara),
    endereco                 varchar(30) NOT NULL,
    descricao                varchar(60),
    ativo                    integer NOT NULL DEFAULT 1
);
CREATE INDEX ix_endereco_almox_camara ON zelta_mat.endereco_almoxarifado (id_camara);

-- zelta_ven --------------------------------------------------------------------------------------

CREATE TABLE zelta_ven.produto (
    sequencial_produto bigint PRIMARY KEY,
    codigo_produto     varchar(20) NOT NULL UNIQUE,
    descricao          varchar(100) NOT NULL,
    unidade            varchar(6) NOT NULL DEFAULT 'KG',
    ativo              integer NOT NULL DEFAULT 1
);

-- Export and label layouts.
CREATE TABLE zelta_ven.layout_exp (
    id_layout_exp   bigint PRIMARY KEY,
    descricao       varchar(100) NOT NULL,
    sql             text,
    ativo           integer NOT NULL DEFAULT 1,
    novo_layout     integer NOT NULL DEFAULT 0,
    data_utilizacao timestamp,
    prefixo         varchar(20),
    extensao        varchar(10),
    tipo            varchar(1),
    id_idioma       bigint,
    -- templates of the printer language (template layouts), by printer resolution
    layout_etiqueta        text,
    layout_etiqueta_300dpi text,
    layout_etiqueta_600dpi text
);

CREATE TABLE zelta_ven.layout_exp_registro (
    id_layout_exp_registro bigint PRIMARY KEY,
    id_layout_exp          bigint NOT NULL REFERENCES zelta_ven.layout_exp (id_layout_exp),
    ordem                  integer NOT NULL,
    descricao              varchar(60),
    fixo                   integer DEFAULT 0
);
CREATE INDEX ix_layout_exp_registro_layout ON zelta_ven.layout_exp_registro (id_layout_exp, ordem);

CREATE TABLE zelta_ven.layout_exp_campo (
    id_layout_exp_campo    bigint PRIMARY KEY,
    id_layout_exp_registro bigint NOT NULL REFERENCES zelta_ven.layout_exp_registro (id_layout_exp_registro),
    ordem                  integer NOT NULL,
    tipo                   varchar(1) NOT NULL,
    formato                varchar(60),
    tamanho                integer NOT NULL,
    conteudo               varchar(400),
    nome                   varchar(60),
    elimina_espaco_vazio   integer DEFAULT 0
);
CREATE INDEX ix_layout_exp_campo_registro ON zelta_ven.layout_exp_campo (id_layout_exp_registro, ordem);

-- zelta_rh ---------------------------------------------------------------------------------------

CREATE TABLE zelta_rh.funcionario (
    id_funcionario          bigint PRIMARY KEY,
    codigo_empresa          integer NOT NULL,
    nome                    varchar(100) NOT NULL,
    username                varchar(30) UNIQUE,
    cracha                  varchar(20),
    permite_impressao_2_via integer NOT NULL DEFAULT 0,
    ativo                   integer NOT NULL DEFAULT 1
);

-- zelta_pcp --------------------------------------------------------------------------------------

CREATE TABLE zelta_pcp.linha_producao (
    id_linha_producao            bigint PRIMARY KEY,
    codigo_empresa               integer NOT NULL,
    descricao                    varchar(60) NOT NULL,
    ativa                        integer NOT NULL DEFAULT 1,
    tipo_processo                varchar(1) NOT NULL,
    codigo_fabrica               integer,
    codigo_almoxarifado_producao integer,
    id_endereco_almoxarifado     bigint
);
CREATE INDEX ix_linha_producao_empresa ON zelta_pcp.linha_producao (codigo_empresa);

CREATE TABLE zelta_pcp.usuario_linha_producao (
    id_linha_producao bigint NOT NULL REFERENCES zelta_pcp.linha_producao (id_linha_producao),
    usuario           varchar(30) NOT NULL,
    PRIMARY KEY (id_linha_producao, usuario)
);
CREATE INDEX ix_usuario_linha_usuario ON zelta_pcp.usuario_linha_producao (usuario);

-- Company parameters of production.
CREATE TABLE zelta_pcp.parametros (
    codigo_empresa                 integer PRIMARY KEY,
    ultimas_conferencias_carcacas  integer NOT NULL DEFAULT 0,
    quantidade_pesagens_exibicao   integer NOT NULL DEFAULT 0,
    exibir_peso_abate              integer NOT NULL DEFAULT 0,
    bloqueia_quarteio_pesagem_conf integer NOT NULL DEFAULT 1,
    tipo_movimento_entrada_quarteio integer,
    tipo_movimento_saida_quarteio  integer,
    id_endereco_quarteio           bigint,
    tara_carretilha                numeric(12,3),
    tara_gancheira                 numeric(12,3),
    peso_minimo_quarteio           numeric(12,3) NOT NULL DEFAULT 50,
    qtd_maxima_pecas_gancheira     integer NOT NULL DEFAULT 0,
    id_ordem_quarteio              bigint,
    layout_etiqueta_quarteio       bigint,
    layout_etiqueta_quarteio_2     bigint
);

CREATE TABLE zelta_pcp.quarteio (
    id_quarteio       bigint PRIMARY KEY,
    id_registro_abate bigint NOT NULL,
    banda             integer NOT NULL CHECK (banda IN (1, 2)),
    data_quarteio     timestamp NOT NULL,
    usuario_quarteio  varchar(30),
    peso_dianteiro    numeric(12,3),
    peso_traseiro     numeric(12,3),
    data_estorno      timestamp,
    usuario_estorno   varchar(30)
);
CREATE INDEX ix_quarteio_registro ON zelta_pcp.quarteio (id_registro_abate, banda);

-- Barcode layouts, keyed by the length of the code.
CREATE TABLE zelta_pcp.parametro_codigo_barras (
    id_parametro_codigo_barras bigint PRIMARY KEY,
    descricao                  varchar(60) NOT NULL,
    campo_chave                integer NOT NULL UNIQUE
);

CREATE TABLE zelta_pcp.item_parametro_codigo_barras (
    id_item_parametro_codigo_barras bigint PRIMARY KEY,
    id_parametro_codigo_barras      bigint NOT NULL
        REFERENCES zelta_pcp.parametro_codigo_barras (id_parametro_codigo_barras),
    coluna_relacionada              varchar(30) NOT NULL,
    posicao_inicial                 integer NOT NULL,
    qtd_digitos                     integer NOT NULL,
    descricao                       varchar(60)
);
CREATE INDEX ix_item_param_cod_barras ON zelta_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada);

-- Scale model catalogue.
CREATE TABLE zelta_pcp.balanca (
    id_balanca                 bigint PRIMARY KEY,
    nome_modelo_balanca        varchar(60) NOT NULL,
    fabricante                 varchar(60),
    rotina                     varchar(1),
    forma_envio_peso           integer,
    posicao_inicio_seq_pesagem integer,
    tamanho_seq_pesagem        integer
);

-- Peripheral parametrization of a workstation (one per company and station name).
CREATE TABLE zelta_pcp.parametro_balanca (
    id_parametro_balanca          bigint PRIMARY KEY,
    codigo_empresa                integer NOT NULL,
    estacao                       varchar(60) NOT NULL,
    balanca                       varchar(60),
    resolucao_impressora_zebra    integer,
    -- scale settings (an item may override them)
    armazena_buffer               integer,
    porta                         varchar(60),
    sleep                         integer,
    caracter_estab                varchar(10),
    caracter_zerada               varchar(10),
    mascara_string_peso           varchar(60),
    utiliza_estabilizacao_balanca integer,
    tamanho_string                integer,
    numero_decimais               integer,
    inicio_string                 integer,
    fim_string                    integer,
    posicoes_peso                 integer,
    posicoes_estab                integer,
    quantidade_verificacao_peso   integer,
    variacao_verificacao_peso     numeric(12,3),
    bits_segundos                 integer,
    bits_dados                    integer,
    bits_parada                   numeric(3,1),
    paridade                      varchar(20),
    controle_fluxo                varchar(20),
    intervalo_peso                integer,
    utiliza_estabilizacao_balancao integer,
    -- label reader
    porta_leitor                  varchar(60),
    tipo_leitor                   varchar(1),
    string_inicio_leitor          varchar(20),
    string_fim_leitor             varchar(20),
    bits_segundos_leitor          integer,
    bits_dados_leitor             integer,
    bits_parada_leitor            numeric(3,1),
    paridade_leitor               varchar(20),
    controle_fluxo_leitor         varchar(20),
    enviar_feedback_leitor_serial integer,
    -- second reader
    ativa_leitor_2                integer,
    porta_leitor_2                varchar(60),
    tipo_leitor_2                 varchar(1),
    string_inicio_leitor_2        varchar(20),
    string_fim_leitor_2           varchar(20),
    bits_segundos_leitor_2        integer,
    bits_dados_leitor_2           integer,
    bits_parada_leitor_2          numeric(3,1),
    paridade_leitor_2             varchar(20),
    controle_fluxo_leitor_2       varchar(20),
    env_feedback_leitor_serial_2  integer,
    -- pH meter reader
    utiliza_leitor_ph             integer,
    porta_leitor_ph               varchar(60),
    tipo_leitor_ph                varchar(1),
    string_inicio_leitor_ph       varchar(20),
    string_fim_leitor_ph          varchar(20),
    bits_segundos_leitor_ph       integer,
    bits_dados_leitor_ph          integer,
    bits_parada_leitor_ph         numeric(3,1),
    paridade_leitor_ph            varchar(20),
    controle_fluxo_leitor_ph      varchar(20),
    tamanho_medicao_ph            integer,
    posicao_inicio_medicao_ph     integer,
    numero_decimais_medicao_ph    integer,
    -- carcass classification equipment
    equip_clas_confirmacao_auto   integer,
    equip_clas_carc_ini_str       varchar(20),
    equip_clas_carc_fim_str       varchar(20),
    equip_clas_porta              varchar(60),
    equip_clas_bits_segundos      integer,
    equip_clas_bits_dados         integer,
    equip_clas_bits_parada        numeric(3,1),
    equip_clas_paridade           varchar(20),
    equip_clas_controle_fluxo     varchar(20),
    equip_clas_inicio_toucinho    integer,
    equip_clas_tamanho_toucinho   integer,
    equip_clas_inicio_lombo       integer,
    equip_clas_tamanho_lombo      integer,
    equip_clas_inicio_pcm         integer,
    equip_clas_tamanho_pcm        integer,
    -- printers and workstation
    usa_spool_impressao_etiqueta  integer,
    porta_impressora_1            varchar(60),
    porta_impressora_2            varchar(60),
    terminal_sem_porta_serial     integer,
    utiliza_rfid                  integer,
    trocar_prod_balanca_zerada    integer,
    terminal_dif                  integer,
    UNIQUE (codigo_empresa, estacao)
);

-- Scales a workstation can use; PADRAO 1 (or null) marks the default item.
CREATE TABLE zelta_pcp.parametro_balanca_item (
    id_parametro_balanca_item     bigint PRIMARY KEY,
    id_parametro_balanca          bigint NOT NULL REFERENCES zelta_pcp.parametro_balanca (id_parametro_balanca),
    id_balanca                    bigint REFERENCES zelta_pcp.balanca (id_balanca),
    descricao                     varchar(60),
    padrao                        integer,
    -- overrides of the parametrization's scale settings
    armazena_buffer               integer,
    porta                         varchar(60),
    sleep                         integer,
    caracter_estab                varchar(10),
    caracter_zerada               varchar(10),
    mascara_string_peso           varchar(60),
    utiliza_estabilizacao_balanca integer,
    tamanho_string                integer,
    numero_decimais               integer,
    inicio_string                 integer,
    fim_string                    integer,
    posicoes_peso                 integer,
    posicoes_estab                integer,
    quantidade_verificacao_peso   integer,
    variacao_verificacao_peso     numeric(12,3),
    bits_segundos                 integer,
    bits_dados                    integer,
    bits_parada                   numeric(3,1),
    paridade                      varchar(20),
    controle_fluxo                varchar(20),
    intervalo_peso                integer,
    -- overrides of the scale model
    forma_envio_peso              integer,
    posicao_inicio_seq_pesagem    integer,
    tamanho_seq_pesagem           integer,
    -- item only
    tamanho_buffer                integer,
    comando_leitura_balanca       integer,
    protocolo_captura_peso        integer,
    comunicacao                   varchar(1) CHECK (comunicacao IN ('S', 'I')),
    ip                            varchar(60),
    ip_porta                      integer,
    detectar_porta_serial         integer
);
CREATE INDEX ix_param_balanca_item_param ON zelta_pcp.parametro_balanca_item (id_parametro_balanca);

-- zelta_pec --------------------------------------------------------------------------------------

CREATE TABLE zelta_pec.pecuarista (
    id_pecuarista bigint PRIMARY KEY,
    nome          varchar(100) NOT NULL,
    cpf_cnpj      varchar(18),
    municipio     varchar(60),
    uf            varchar(2)
);

CREATE TABLE zelta_pec.ordem_compra_gado (
    id_ordem_compra_gado bigint PRIMARY KEY,
    codigo_empresa       integer NOT NULL,
    numero_ordem         integer NOT NULL,
    data_ordem           timestamp NOT NULL,
    id_pecuarista        bigint NOT NULL REFERENCES zelta_pec.pecuarista (id_pecuarista),
    id_linha_producao    bigint NOT NULL,
    quantidade_cabecas   integer,
    UNIQUE (codigo_empresa, numero_ordem)
);
CREATE INDEX ix_ordem_compra_linha ON zelta_pec.ordem_compra_gado (id_linha_producao);

CREATE TABLE zelta_pec.lote_abate (
    id_lote_abate        bigint PRIMARY KEY,
    codigo_empresa       integer NOT NULL,
    data                 timestamp NOT NULL,
    sequencia            integer NOT NULL,
    id_ordem_compra_gado bigint NOT NULL REFERENCES zelta_pec.ordem_compra_gado (id_ordem_compra_gado),
    quantidade_cabecas   integer,
    usuario_encerramento varchar(30),
    data_encerramento    timestamp,
    UNIQUE (codigo_empresa, data, sequencia)
);
CREATE INDEX ix_lote_abate_ordem ON zelta_pec.lote_abate (id_ordem_compra_gado);
CREATE INDEX ix_lote_abate_data ON zelta_pec.lote_abate (data);

CREATE TABLE zelta_pec.grupo_especie (
    id_grupo_especie bigint PRIMARY KEY,
    descricao        varchar(60) NOT NULL
);

CREATE TABLE zelta_pec.especie_gado (
    id_especie_gado    bigint PRIMARY KEY,
    descricao          varchar(60) NOT NULL,
    sequencial_produto bigint,
    sexo               varchar(1) CHECK (sexo IN ('M', 'F')),
    id_grupo_especie   bigint REFERENCES zelta_pec.grupo_especie (id_grupo_especie)
);

CREATE TABLE zelta_pec.tara_grupo_especie (
    id_grupo_especie bigint NOT NULL REFERENCES zelta_pec.grupo_especie (id_grupo_especie),
    codigo_empresa   integer NOT NULL,
    tara             numeric(12,3) NOT NULL,
    PRIMARY KEY (id_grupo_especie, codigo_empresa)
);

-- Slaughter weighing of a carcass: hot weights of both halves.
CREATE TABLE zelta_pec.carcaca_pesagem (
    id_carcaca_pesagem         bigint PRIMARY KEY,
    codigo_empresa             integer NOT NULL,
    id_lote_abate              bigint NOT NULL REFERENCES zelta_pec.lote_abate (id_lote_abate),
    id_especie_gado            bigint NOT NULL REFERENCES zelta_pec.especie_gado (id_especie_gado),
    data_pesagem               timestamp NOT NULL,
    peso1                      numeric(12,3),
    peso2                      numeric(12,3),
    sequencia1                 numeric(12,3),
    sequencia2                 numeric(12,3),
    tara                       numeric(12,3),
    id_endereco_almoxarifado   bigint,
    id_endereco_almoxarifado_b bigint,
    usuario_pesagem            varchar(30)
);
CREATE INDEX ix_carcaca_pesagem_lote ON zelta_pec.carcaca_pesagem (id_lote_abate);

-- Slaughter record of one animal; its id is printed on the traceability labels.
CREATE TABLE zelta_pec.registro_abate (
    id_registro_abate  bigint PRIMARY KEY,
    codigo_empresa     integer NOT NULL,
    id_lote_abate      bigint NOT NULL REFERENCES zelta_pec.lote_abate (id_lote_abate),
    id_carcaca_pesagem bigint REFERENCES zelta_pec.carcaca_pesagem (id_carcaca_pesagem),
    id_especie         bigint NOT NULL REFERENCES zelta_pec.especie_gado (id_especie_gado),
    data_abate         timestamp NOT NULL,
    sequencia_abate    integer NOT NULL,
    cracha             varchar(20)
);
CREATE INDEX ix_registro_abate_lote ON zelta_pec.registro_abate (id_lote_abate);
CREATE INDEX ix_registro_abate_carcaca ON zelta_pec.registro_abate (id_carcaca_pesagem);
CREATE INDEX ix_registro_abate_data_seq ON zelta_pec.registro_abate (data_abate, sequencia_abate);

CREATE TABLE zelta_pec.historico_abertura_camara (
    id_historico_abertura_camara bigint PRIMARY KEY,
    id_camara                    bigint NOT NULL,
    data_abertura                timestamp NOT NULL,
    usuario_abertura             varchar(30)
);

-- Halves hung in a chamber at its opening; CONFERIR_PESAGEM 1 marks a half for the weighing check.
CREATE TABLE zelta_pec.historico_abertura_camara_item (
    id_historico_abertura_camara_item bigint PRIMARY KEY,
    id_historico_abertura_camara      bigint NOT NULL
        REFERENCES zelta_pec.historico_abertura_camara (id_historico_abertura_camara),
    id_registro_abate                 bigint NOT NULL REFERENCES zelta_pec.registro_abate (id_registro_abate),
    banda                             integer NOT NULL CHECK (banda IN (1, 2)),
    conferir_pesagem                  integer NOT NULL DEFAULT 0
);
CREATE INDEX ix_hist_abertura_item_reg ON zelta_pec.historico_abertura_camara_item (id_registro_abate, banda);

CREATE SEQUENCE zelta_pec.sq_carcaca_pesagem_conferencia;

-- Check weighings of carcass halves: 'L' released, 'P' pending.
CREATE TABLE zelta_pec.carcaca_pesagem_conferencia (
    id_carcaca_pesagem_conferencia bigint PRIMARY KEY,
    id_carcaca_pesagem             bigint NOT NULL REFERENCES zelta_pec.carcaca_pesagem (id_carcaca_pesagem),
    id_registro_abate              bigint NOT NULL REFERENCES zelta_pec.registro_abate (id_registro_abate),
    banda                          integer NOT NULL CHECK (banda IN (1, 2)),
    data_conferencia               timestamp NOT NULL,
    peso_conferencia               numeric(12,3) NOT NULL,
    nome_terminal                  varchar(60),
    etiqueta_rastreabilidade       varchar(30),
    usuario_conferencia            varchar(30),
    situacao                       varchar(1) CHECK (situacao IN ('L', 'P'))
);
CREATE INDEX ix_cpc_registro_banda ON zelta_pec.carcaca_pesagem_conferencia (id_registro_abate, banda);
CREATE INDEX ix_cpc_data ON zelta_pec.carcaca_pesagem_conferencia (data_conferencia);
CREATE INDEX ix_cpc_carcaca ON zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem);
CREATE INDEX ix_cpc_terminal_data ON zelta_pec.carcaca_pesagem_conferencia (nome_terminal, data_conferencia);

-- Company parameters of cattle purchase and slaughter.
CREATE TABLE zelta_pec.parametros (
    codigo_empresa                 integer PRIMARY KEY,
    tara_pesagem_carcaca           numeric(12,3) NOT NULL DEFAULT 0,
    utiliza_desclassificacao_banda integer NOT NULL DEFAULT 0,
    layout_etiqueta_classificacao  bigint,
    quantidade_etiquetas           integer
);

CREATE TABLE zelta_pec.parametro_pesagem (
    id_parametro_pesagem bigint PRIMARY KEY,
    tipo_fator           varchar(1),
    k                    numeric(12,6)
);

-- Links between schemas ------------------------------------------------------------------------

ALTER TABLE zelta.usuario_empresa ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_mat.almoxarifado ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_mat.camara ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_rh.funcionario ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_pcp.linha_producao ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_pcp.linha_producao ADD FOREIGN KEY (id_endereco_almoxarifado) REFERENCES zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado);
ALTER TABLE zelta_pcp.parametros ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_pcp.quarteio ADD FOREIGN KEY (id_registro_abate) REFERENCES zelta_pec.registro_abate (id_registro_abate);
ALTER TABLE zelta_pcp.parametro_balanca ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_pec.ordem_compra_gado ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_pec.ordem_compra_gado ADD FOREIGN KEY (id_linha_producao) REFERENCES zelta_pcp.linha_producao (id_linha_producao);
ALTER TABLE zelta_pec.especie_gado ADD FOREIGN KEY (sequencial_produto) REFERENCES zelta_ven.produto (sequencial_produto);
ALTER TABLE zelta_pec.carcaca_pesagem ADD FOREIGN KEY (id_endereco_almoxarifado) REFERENCES zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado);
ALTER TABLE zelta_pec.carcaca_pesagem ADD FOREIGN KEY (id_endereco_almoxarifado_b) REFERENCES zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado);
ALTER TABLE zelta_pec.historico_abertura_camara ADD FOREIGN KEY (id_camara) REFERENCES zelta_mat.camara (id_camara);
ALTER TABLE zelta_pec.parametros ADD FOREIGN KEY (codigo_empresa) REFERENCES zelta_fis.empresa (codigo_empresa);
ALTER TABLE zelta_pec.parametros ADD FOREIGN KEY (layout_etiqueta_classificacao) REFERENCES zelta_ven.layout_exp (id_layout_exp);
