-- ERP stand-in routines, PostgreSQL.
-- Oracle SCHEMA.PACKAGE.ROUTINE is schema.package__routine here, SCHEMA.ROUTINE is schema.routine.
-- Procedures are functions returning void. Package state lives in session settings.
-- Number arguments are double precision (the ERP's NUMBER); an id or code argument is compared as
-- bigint, so that the column keeps its index (a bigint column compared with a double cannot use it).

CREATE FUNCTION zelta.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    -- The session settings the ERP expects are the server's defaults here.
    RETURN;
END;
$$;

CREATE FUNCTION zelta.pkg_zelta__set_empresa(p_codigo_empresa double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta.empresa', coalesce(trunc(p_codigo_empresa)::bigint::text, ''), false);
END;
$$;

CREATE FUNCTION zelta.pkg_zelta__get_empresa() RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := current_setting('zelta.empresa', true);
BEGIN
    IF v IS NULL OR v = '' THEN
        RETURN 0;
    END IF;
    RETURN v::integer;
END;
$$;

CREATE FUNCTION zelta.permissao_empresa(p_codigo_empresa double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM zelta.usuario_empresa ue
                              WHERE ue.usuario = upper(session_user)
                                AND ue.codigo_empresa = p_codigo_empresa::bigint)
                THEN 1 ELSE 0 END;
$$;

-- Breaks a long text into lines of at most p_largura characters at blanks.
CREATE FUNCTION zelta.quebra_linhas(p_texto text, p_largura integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_resultado text := '';
    v_paragrafo text;
    v_linha     text;
    v_palavra   text;
    v_primeiro  boolean := true;
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
    END IF;
    FOREACH v_paragrafo IN ARRAY string_to_array(p_texto, E'\n') LOOP
        v_linha := '';
        FOREACH v_palavra IN ARRAY regexp_split_to_array(v_paragrafo, ' ') LOOP
            IF v_linha <> '' AND length(v_linha) + 1 + length(v_palavra) > p_largura THEN
                v_resultado := v_resultado || CASE WHEN v_primeiro THEN '' ELSE E'\n' END || v_linha;
                v_primeiro := false;
                v_linha := v_palavra;
            ELSIF v_linha = '' THEN
                v_linha := v_palavra;
            ELSE
                v_linha := v_linha || ' ' || v_palavra;
            END IF;
        END LOOP;
        v_resultado := v_resultado || CASE WHEN v_primeiro THEN '' ELSE E'\n' END || v_linha;
        v_primeiro := false;
    END LOOP;
    RETURN v_resultado;
END;
$$;

CREATE FUNCTION zelta.pkg_erro__mensagem_erro(p_erro text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_mensagem text;
BEGIN
    SELECT m.mensagem INTO v_mensagem
      FROM zelta.mensagem_erro m
     WHERE coalesce(p_erro, '') ILIKE m.padrao
     ORDER BY m.id_mensagem_erro
     LIMIT 1;
    IF v_mensagem IS NOT NULL THEN
        RETURN v_mensagem;
    END IF;
    RETURN zelta.quebra_linhas(coalesce(p_erro, ''), 60);
END;
$$;

CREATE FUNCTION zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_empresa integer := zelta.pkg_zelta__get_empresa();
    v_linhas  integer;
BEGIN
    INSERT INTO zelta_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      FROM zelta_fis.inconsistencia_contabil_pendente p
     WHERE v_empresa = 0 OR p.codigo_empresa = v_empresa
     ORDER BY p.id_inconsistencia_pendente;
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    PERFORM set_config('zelta_fis.inconsistencias_gravadas', v_linhas::text, false);
END;
$$;

CREATE FUNCTION zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta_fis.inconsistencias_gravadas', '0', false);
END;
$$;

CREATE FUNCTION zelta_pec.pkg_lote_abate__nome_pecuarista(p_id_ordem_compra_gado double precision) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pe.nome::text
      FROM zelta_pec.ordem_compra_gado o
      JOIN zelta_pec.pecuarista pe ON pe.id_pecuarista = o.id_pecuarista
     WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::bigint;
$$;

CREATE FUNCTION zelta_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(
    p_id_parametro_balanca_item double precision, p_porta text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zelta_pcp.parametro_balanca_item
       SET porta = p_porta
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item::bigint;
END;
$$;

CREATE FUNCTION zelta_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zelta_ven.layout_exp
       SET data_utilizacao = localtimestamp(0)
     WHERE id_layout_exp = p_id_layout_exp::bigint;
END;
$$;

-- The ERP database's text functions as register layouts use them, with its results: an empty text
-- is null, so a function whose result would be empty gives null. The SQLite extension has the same
-- functions (zelta__ora_rpad, ...); a table of cases in the label tests keeps both alike.

-- RPAD(text, width): blanks added, or the text cut, to `width` characters.
CREATE FUNCTION zelta.ora_rpad(p_texto text, p_largura integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p_texto IS NULL OR p_texto = '' OR p_largura IS NULL OR p_largura < 1 THEN NULL
                ELSE rpad(p_texto, p_largura) END;
$$;

-- TRIM(text): leading and trailing blanks removed.
CREATE FUNCTION zelta.ora_trim(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(btrim(p_texto, ' '), '');
$$;

-- TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS=''<decimal><group>'''): elements 9 0 . , D G and
-- a leading FM. Under the C locale the server writes D as '.' and G as ','; these become the NLS
-- characters. D or G mixed with a point or comma is refused (the decimal character would be ambiguous).
CREATE FUNCTION zelta.ora_to_char_number(p_numero numeric, p_formato text, p_nls text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET lc_numeric = 'C' AS $$
DECLARE
    v_elementos text := p_formato;
    v_decimal text := '.';
    v_grupo text := ',';
    v_nls text[];
    v_texto text;
BEGIN
    IF p_numero IS NULL OR p_formato IS NULL OR p_formato = '' THEN
        RETURN NULL;
    END IF;
    IF p_nls IS NOT NULL AND btrim(p_nls) <> '' THEN
        v_nls := regexp_match(p_nls, '^\s*NLS_NUMERIC_CHARACTERS\s*=\s*''(.)(.)''\s*$', 'i');
        IF v_nls IS NULL OR v_nls[1] = v_nls[2] THEN
            RAISE EXCEPTION 'invalid NLS parameter: %', p_nls;
        END IF;
        v_decimal := v_nls[1];
        v_grupo := v_nls[2];
    END IF;
    IF upper(left(v_elementos, 2)) = 'FM' THEN
        v_elementos := substr(v_elementos, 3);
    END IF;
    IF v_elementos = '' OR v_elementos !~* '^[90,G]*([.D][90]*)?$'
       OR (v_elementos ~ '[.,]' AND v_elementos ~* '[DG]') THEN
        RAISE EXCEPTION 'invalid number format model: %', p_formato;
    END IF;
    v_texto := to_char(p_numero, upper(p_formato));
    IF position('#' IN v_texto) > 0 THEN
        RETURN repeat('#', length(v_elementos) + 1);
    END IF;
    IF v_elementos ~* '[DG]' THEN
        v_texto := translate(v_texto, '.,', v_decimal || v_grupo);
    END IF;
    RETURN nullif(v_texto, '');
END;
$$;

-- TO_CHAR(date-time, format): elements YYYY YY MM DD HH24 HH12 HH MI SS in any letter case, the
-- separators " -/,.;:" and text in double quotation marks; anything else is refused.
CREATE FUNCTION zelta.ora_to_char_date(p_data timestamp, p_formato text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_partes text[];
    v_formato text := '';
BEGIN
    IF p_data IS NULL OR p_formato IS NULL OR p_formato = '' THEN
        RETURN NULL;
    END IF;
    IF regexp_replace(p_formato, '"[^"]*"', '', 'g') !~* '^(YYYY|HH24|HH12|YY|MM|DD|HH|MI|SS|[-/,.;: ])*$' THEN
        RAISE EXCEPTION 'invalid date format model: %', p_formato;
    END IF;
    -- Elements in upper case (the server reads some lower-case spellings otherwise); quoted text as is.
    v_partes := string_to_array(p_formato, '"');
    FOR i IN 1 .. coalesce(array_length(v_partes, 1), 0) LOOP
        IF i > 1 THEN
            v_formato := v_formato || '"';
        END IF;
        v_formato := v_formato || CASE WHEN i % 2 = 1 THEN upper(v_partes[i]) ELSE v_partes[i] END;
    END LOOP;
    RETURN nullif(to_char(p_data, v_formato), '');
END;
$$;
