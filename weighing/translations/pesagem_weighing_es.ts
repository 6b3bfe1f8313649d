<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>AvisosTela</name>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>ConferenciaCarcacaDetalhePresenter</name>
    <message>
        <source>Operação não permitida! Esta Etiqueta foi lida em %1 no terminal %2</source>
        <translation>¡Operación no permitida! Esta Etiqueta fue leída el %1 en el terminal %2</translation>
    </message>
    <message>
        <source>F1-E&amp;ncerrar Pesagem</source>
        <translation>F1-Fi&amp;nalizar Pesaje</translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation>F1-&amp;Abrir Pesaje</translation>
    </message>
    <message>
        <source>Pesagem Desativada</source>
        <translation>Pesaje Desactivado</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Líquido</source>
        <translation>Neto</translation>
    </message>
    <message>
        <source>Operação não permitida! A Etiqueta Lida &quot;%1&quot; não é uma etiqueta de Rastreabilidade válida!</source>
        <translation>¡Operación no permitida! ¡La Etiqueta Leída &quot;%1&quot; no es una etiqueta de Trazabilidad válida!</translation>
    </message>
    <message>
        <source>Etiqueta &quot;%1&quot; ilegível: %2</source>
        <translation>Etiqueta &quot;%1&quot; ilegible: %2</translation>
    </message>
    <message>
        <source>os caracteres 2 a 14 não são um número.</source>
        <translation>los caracteres 2 a 14 no son un número.</translation>
    </message>
    <message>
        <source>o caractere 15 não é uma banda (1, 2, A ou B).</source>
        <translation>el carácter 15 no es una media res (1, 2, A o B).</translation>
    </message>
    <message>
        <source>tem %1 caracteres, uma etiqueta tem %2.</source>
        <translation>tiene %1 caracteres, una etiqueta tiene %2.</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta inválida, banda não pode ser igual a %1</source>
        <translation>¡Operación no permitida! Etiqueta inválida, la media res no puede ser igual a %1</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Etiqueta pertence à linha de produção %1</source>
        <translation>¡Operación no permitida! Esta Etiqueta pertenece a la línea de producción %1</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta inválida, carcaça não localizada!</source>
        <translation>¡Operación no permitida! ¡Etiqueta inválida, canal no encontrada!</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta Lida &quot;%1&quot; não foi marcada para conferência, verifique na abertura da câmara!</source>
        <translation>¡Operación no permitida! ¡La Etiqueta Leída &quot;%1&quot; no fue marcada para conferencia, verifique en la apertura de la cámara!</translation>
    </message>
    <message>
        <source>Operação não permitida! A Carcaça da Etiqueta Lida &quot;%1&quot; foi Quarteada!</source>
        <translation>¡Operación no permitida! ¡La Canal de la Etiqueta Leída &quot;%1&quot; fue Cuarteada!</translation>
    </message>
    <message>
        <source>Operação não permitida! A Carcaça da Etiqueta Lida &quot;%1&quot; foi baixada do estoque!</source>
        <translation>¡Operación no permitida! ¡La Canal de la Etiqueta Leída &quot;%1&quot; fue dada de baja del stock!</translation>
    </message>
    <message>
        <source>Operação não permitida! O lote sequência %1 - %2 do abate de %3 não está encerrado na Pesagem do Abate</source>
        <translation>¡Operación no permitida! El lote secuencia %1 - %2 de la faena del %3 no está cerrado en el Pesaje de Faena</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:%1</source>
        <translation>Error en la Rutina de Pesaje Genérica. Error:%1</translation>
    </message>
    <message>
        <source>Valor Tara (%1) não pode ser menor que zero!</source>
        <translation>¡El valor de Tara (%1) no puede ser menor que cero!</translation>
    </message>
    <message>
        <source>É necessário informar o Código de Barras!</source>
        <translation>¡Es necesario informar el Código de Barras!</translation>
    </message>
    <message>
        <source>Peso Zerado(0)!<byte value="xd"/>Peso Inválido!!</source>
        <translation>¡Peso en Cero(0)!<byte value="xd"/>¡¡Peso Inválido!!</translation>
    </message>
    <message>
        <source>Atenção! Carcaça com peso frio maior que o peso de abate! A mesma não será liberada!</source>
        <translation>¡Atención! ¡Canal con peso frío mayor que el peso de faena! ¡La misma no será liberada!</translation>
    </message>
    <message>
        <source>Etiqueta : %1. Peso Liquido: %2, Gravada com Sucesso</source>
        <translation>Etiqueta : %1. Peso Neto: %2, Grabada con Éxito</translation>
    </message>
</context>
<context>
    <name>EstornoPresenter</name>
    <message>
        <source>Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !</source>
        <translation>¡Número de Etiqueta inexistente o no fue leída en la Conferencia de Faena!</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta não informada!</source>
        <translation>¡Operación no permitida! ¡Etiqueta no informada!</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Carcaça já foi quarteada!</source>
        <translation>¡Operación no permitida! ¡Esta Canal ya fue cuarteada!</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Carcaça foi baixada do estoque!</source>
        <translation>¡Operación no permitida! ¡Esta Canal fue dada de baja del stock!</translation>
    </message>
    <message>
        <source>Estorno realizado com sucesso!</source>
        <translation>¡Extorno realizado con éxito!</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Pesagem já foi estornada!</source>
        <translation>¡Operación no permitida! ¡Este Pesaje ya fue extornado!</translation>
    </message>
</context>
<context>
    <name>TF_PesagemConferenciaCarcaca</name>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Operação não permitida para Versão de Controle de Estoque diferente de 2!</source>
        <translation>¡Operación no permitida para Versión de Control de Stock diferente de 2!</translation>
    </message>
    <message>
        <source>Terminal: %1. É necessário parametrizar a Balança / Leitor para esta estação!</source>
        <translation>Terminal: %1. ¡Es necesario parametrizar la Balanza / Lector para esta estación!</translation>
    </message>
    <message>
        <source>Pesagem Conferência Abate</source>
        <translation>Pesaje Conferencia Faena</translation>
    </message>
    <message>
        <source>&amp;Pesagem</source>
        <translation>&amp;Pesaje</translation>
    </message>
    <message>
        <source>Realiza pesagem</source>
        <translation>Realiza pesaje</translation>
    </message>
    <message>
        <source>Linha</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Data Movimento</source>
        <translation>Fecha Movimiento</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha Faena</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Cantidad</translation>
    </message>
</context>
<context>
    <name>TF_PesagemConferenciaCarcacaDetalhe</name>
    <message>
        <source>Liberada</source>
        <translation>Liberada</translation>
    </message>
    <message>
        <source>Pendente</source>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Detalhes da Pesagem Conferência Abate</source>
        <translation>Detalles del Pesaje Conferencia Faena</translation>
    </message>
    <message>
        <source>Usuário sem permissão para emitir segunda via de etiqueta! Verifique as permissões no cadastro de funcionário!</source>
        <translation>¡Usuario sin permiso para emitir segunda vía de etiqueta! ¡Verifique los permisos en el registro de empleados!</translation>
    </message>
    <message>
        <source>Sem balança</source>
        <translation>Sin balanza</translation>
    </message>
    <message>
        <source>Balança conectada</source>
        <translation>Balanza conectada</translation>
    </message>
    <message>
        <source>Balança sem leitura</source>
        <translation>Balanza sin lectura</translation>
    </message>
    <message>
        <source>Balança não conectada</source>
        <translation>Balanza no conectada</translation>
    </message>
    <message>
        <source>Número de casas decimais da balança (%1) fora da faixa de 0 a %2! A balança não será aberta. Corrija a parametrização de periféricos da estação.</source>
        <translation>¡Número de decimales de la balanza (%1) fuera del rango de 0 a %2! La balanza no será abierta. Corrija la parametrización de periféricos de la estación.</translation>
    </message>
    <message>
        <source>Inicia Leitura de Pesos da Balança</source>
        <translation>Inicia la Lectura de Pesos de la Balanza</translation>
    </message>
    <message>
        <source>Ctrl+F2-&amp;E&amp;storno</source>
        <translation>Ctrl+F2-&amp;E&amp;xtorno</translation>
    </message>
    <message>
        <source>Estorna última Pesagem</source>
        <translation>Extorna el último Pesaje</translation>
    </message>
    <message>
        <source>F10-2ª Via Etiq.&amp;Garrão</source>
        <translation>F10-2ª Vía Etiq.&amp;Garrón</translation>
    </message>
    <message>
        <source>Imprimir Segunda Via Etiqueta Garrão</source>
        <translation>Imprimir Segunda Vía Etiqueta Garrón</translation>
    </message>
    <message>
        <source>Etiqueta Carcaça &lt;F2&gt;</source>
        <translation>Etiqueta Canal &lt;F2&gt;</translation>
    </message>
    <message>
        <source>&lt;F6&gt;&amp;Manual ID</source>
        <translation>&lt;F6&gt;ID &amp;Manual</translation>
    </message>
    <message>
        <source>Espécie:</source>
        <translation>Especie:</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Media Res:</translation>
    </message>
    <message>
        <source>Data Abate:</source>
        <translation>Fecha Faena:</translation>
    </message>
    <message>
        <source>Lote:</source>
        <translation>Lote:</translation>
    </message>
    <message>
        <source>Sequencia Abate:</source>
        <translation>Secuencia Faena:</translation>
    </message>
    <message>
        <source>Pesagem</source>
        <translation>Pesaje</translation>
    </message>
    <message>
        <source>Peso Abate</source>
        <translation>Peso Faena</translation>
    </message>
    <message>
        <source>Tara &lt;F8&gt;:</source>
        <translation>Tara &lt;F8&gt;:</translation>
    </message>
    <message>
        <source>&lt;F5&gt; - &amp;Confirma</source>
        <translation>&lt;F5&gt; - &amp;Confirma</translation>
    </message>
    <message>
        <source>Confirma Pesagem</source>
        <translation>Confirma Pesaje</translation>
    </message>
    <message>
        <source>Pesagem Automática</source>
        <translation>Pesaje Automático</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha Faena</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Secuencia</translation>
    </message>
    <message>
        <source>Banda</source>
        <translation>Media Res</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Pesagem Conferência</source>
        <translation>Pesaje Conferencia</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Total Câmara</source>
        <translation>Total Cámara</translation>
    </message>
    <message>
        <source>Conferir</source>
        <translation>A Conferir</translation>
    </message>
    <message>
        <source>Conferidas</source>
        <translation>Conferidas</translation>
    </message>
    <message>
        <source>Restantes</source>
        <translation>Restantes</translation>
    </message>
    <message>
        <source>Resumo por Câmara</source>
        <translation>Resumen por Cámara</translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation>F1-&amp;Abrir Pesaje</translation>
    </message>
</context>
<context>
    <name>TF_PesagemConferenciaCarcacaDetalheEstorno</name>
    <message>
        <source>Estorno Pesagem</source>
        <translation>Extorno Pesaje</translation>
    </message>
    <message>
        <source>&lt;F5&gt; &amp;OK</source>
        <translation>&lt;F5&gt; &amp;OK</translation>
    </message>
    <message>
        <source>&lt;F4&gt; &amp;Cancel</source>
        <translation>&lt;F4&gt; &amp;Cancelar</translation>
    </message>
    <message>
        <source>Entrada</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Lector</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Estorno</source>
        <translation>Extorno</translation>
    </message>
    <message>
        <source>&lt;F2&gt; Última Pesagem</source>
        <translation>&lt;F2&gt; Último Pesaje</translation>
    </message>
    <message>
        <source>&lt;F3&gt; Etiqueta</source>
        <translation>&lt;F3&gt; Etiqueta</translation>
    </message>
    <message>
        <source>Pesquisar</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Detalhes da Etiqueta</source>
        <translation>Detalles de la Etiqueta</translation>
    </message>
    <message>
        <source>Espécie:</source>
        <translation>Especie:</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Media Res:</translation>
    </message>
    <message>
        <source>Data Abate:</source>
        <translation>Fecha Faena:</translation>
    </message>
    <message>
        <source>Lote:</source>
        <translation>Lote:</translation>
    </message>
    <message>
        <source>Sequencia Abate:</source>
        <translation>Secuencia Faena:</translation>
    </message>
</context>
<context>
    <name>TF_PesagemGancheiraSegundaViaGarrao</name>
    <message>
        <source>Impressão 2ª Via Etiqueta Garrão</source>
        <translation>Impresión 2ª Vía Etiqueta Garrón</translation>
    </message>
    <message>
        <source>&amp;Confirmar</source>
        <translation>&amp;Confirmar</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha Faena</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Secuencia</translation>
    </message>
    <message>
        <source>Porta</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Peça:</source>
        <translation>Pieza:</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Media Res:</translation>
    </message>
    <message>
        <source>Traseiro</source>
        <translation>Trasero</translation>
    </message>
    <message>
        <source>Ponta De Agulha</source>
        <translation>Punta De Aguja</translation>
    </message>
    <message>
        <source>Dianteiro</source>
        <translation>Delantero</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
</context>
<context>
    <name>TF_QuarteioImpressora</name>
    <message>
        <source>Impressora</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Porta Impressora</source>
        <translation>Puerto Impresora</translation>
    </message>
</context>
<context>
    <name>TrilhaAuditoria</name>
    <message>
        <source>Não foi possível gravar a trilha de auditoria em &quot;%1&quot; (%2). As pesagens continuam; avise o suporte.</source>
        <translation>No fue posible grabar la pista de auditoría en &quot;%1&quot; (%2). Los pesajes continúan; avise al soporte.</translation>
    </message>
</context>
</TS>
