<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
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
        <translation>Operation not allowed! This label was read on %1 at terminal %2</translation>
    </message>
    <message>
        <source>F1-E&amp;ncerrar Pesagem</source>
        <translation>F1-E&amp;nd Weighing</translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation>F1-&amp;Open Weighing</translation>
    </message>
    <message>
        <source>Pesagem Desativada</source>
        <translation>Weighing Disabled</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Líquido</source>
        <translation>Net</translation>
    </message>
    <message>
        <source>Operação não permitida! A Etiqueta Lida &quot;%1&quot; não é uma etiqueta de Rastreabilidade válida!</source>
        <translation>Operation not allowed! The label read &quot;%1&quot; is not a valid traceability label!</translation>
    </message>
    <message>
        <source>Etiqueta &quot;%1&quot; ilegível: %2</source>
        <translation>Unreadable label &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>os caracteres 2 a 14 não são um número.</source>
        <translation>characters 2 to 14 are not a number.</translation>
    </message>
    <message>
        <source>o caractere 15 não é uma banda (1, 2, A ou B).</source>
        <translation>character 15 is not a side (1, 2, A or B).</translation>
    </message>
    <message>
        <source>tem %1 caracteres, uma etiqueta tem %2.</source>
        <translation>it has %1 characters, a label has %2.</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta inválida, banda não pode ser igual a %1</source>
        <translation>Operation not allowed! Invalid label, the side cannot be %1</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Etiqueta pertence à linha de produção %1</source>
        <translation>Operation not allowed! This label belongs to production line %1</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta inválida, carcaça não localizada!</source>
        <translation>Operation not allowed! Invalid label, carcass not found!</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta Lida &quot;%1&quot; não foi marcada para conferência, verifique na abertura da câmara!</source>
        <translation>Operation not allowed! The label read &quot;%1&quot; was not marked for checking, see the opening of the chamber!</translation>
    </message>
    <message>
        <source>Operação não permitida! A Carcaça da Etiqueta Lida &quot;%1&quot; foi Quarteada!</source>
        <translation>Operation not allowed! The carcass of the label read &quot;%1&quot; was quartered!</translation>
    </message>
    <message>
        <source>Operação não permitida! A Carcaça da Etiqueta Lida &quot;%1&quot; foi baixada do estoque!</source>
        <translation>Operation not allowed! The carcass of the label read &quot;%1&quot; was written off the stock!</translation>
    </message>
    <message>
        <source>Operação não permitida! O lote sequência %1 - %2 do abate de %3 não está encerrado na Pesagem do Abate</source>
        <translation>Operation not allowed! Lot sequence %1 - %2 of the slaughter of %3 is not closed in the Slaughter Weighing</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:%1</source>
        <translation>Error in the Generic Weighing Routine. Error:%1</translation>
    </message>
    <message>
        <source>Valor Tara (%1) não pode ser menor que zero!</source>
        <translation>Tare value (%1) cannot be less than zero!</translation>
    </message>
    <message>
        <source>É necessário informar o Código de Barras!</source>
        <translation>The barcode must be given!</translation>
    </message>
    <message>
        <source>Peso Zerado(0)!<byte value="xd"/>Peso Inválido!!</source>
        <translation>Zero Weight(0)!<byte value="xd"/>Invalid Weight!!</translation>
    </message>
    <message>
        <source>Atenção! Carcaça com peso frio maior que o peso de abate! A mesma não será liberada!</source>
        <translation>Attention! Carcass with a cold weight above its slaughter weight! It will not be released!</translation>
    </message>
    <message>
        <source>Etiqueta : %1. Peso Liquido: %2, Gravada com Sucesso</source>
        <translation>Label : %1. Net Weight: %2, Stored Successfully</translation>
    </message>
</context>
<context>
    <name>EstornoPresenter</name>
    <message>
        <source>Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !</source>
        <translation>Label number does not exist or was not read in the Slaughter Check!</translation>
    </message>
    <message>
        <source>Operação não permitida! Etiqueta não informada!</source>
        <translation>Operation not allowed! No label given!</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Carcaça já foi quarteada!</source>
        <translation>Operation not allowed! This carcass was already quartered!</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Carcaça foi baixada do estoque!</source>
        <translation>Operation not allowed! This carcass was written off the stock!</translation>
    </message>
    <message>
        <source>Estorno realizado com sucesso!</source>
        <translation>Reversal done successfully!</translation>
    </message>
    <message>
        <source>Operação não permitida! Esta Pesagem já foi estornada!</source>
        <translation>Operation not allowed! This weighing was already reversed!</translation>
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
        <translation>Operation not allowed for a Stock Control Version other than 2!</translation>
    </message>
    <message>
        <source>Terminal: %1. É necessário parametrizar a Balança / Leitor para esta estação!</source>
        <translation>Terminal: %1. The Scale / Reader must be set up for this station!</translation>
    </message>
    <message>
        <source>Pesagem Conferência Abate</source>
        <translation>Slaughter Check Weighing</translation>
    </message>
    <message>
        <source>&amp;Pesagem</source>
        <translation>&amp;Weighing</translation>
    </message>
    <message>
        <source>Realiza pesagem</source>
        <translation>Performs weighing</translation>
    </message>
    <message>
        <source>Linha</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Data Movimento</source>
        <translation>Movement Date</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter Date</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Quantity</translation>
    </message>
</context>
<context>
    <name>TF_PesagemConferenciaCarcacaDetalhe</name>
    <message>
        <source>Liberada</source>
        <translation>Released</translation>
    </message>
    <message>
        <source>Pendente</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>Detalhes da Pesagem Conferência Abate</source>
        <translation>Slaughter Check Weighing Details</translation>
    </message>
    <message>
        <source>Usuário sem permissão para emitir segunda via de etiqueta! Verifique as permissões no cadastro de funcionário!</source>
        <translation>User not allowed to print a second copy of a label! Check the permissions in the employee register!</translation>
    </message>
    <message>
        <source>Sem balança</source>
        <translation>No scale</translation>
    </message>
    <message>
        <source>Balança conectada</source>
        <translation>Scale connected</translation>
    </message>
    <message>
        <source>Balança sem leitura</source>
        <translation>Scale not reading</translation>
    </message>
    <message>
        <source>Balança não conectada</source>
        <translation>Scale not connected</translation>
    </message>
    <message>
        <source>Número de casas decimais da balança (%1) fora da faixa de 0 a %2! A balança não será aberta. Corrija a parametrização de periféricos da estação.</source>
        <translation>Number of decimals of the scale (%1) outside the range 0 to %2! The scale will not be opened. Correct the workstation&apos;s peripheral parametrization.</translation>
    </message>
    <message>
        <source>Inicia Leitura de Pesos da Balança</source>
        <translation>Starts reading weights from the scale</translation>
    </message>
    <message>
        <source>Ctrl+F2-&amp;E&amp;storno</source>
        <translation>Ctrl+F2-&amp;R&amp;eversal</translation>
    </message>
    <message>
        <source>Estorna última Pesagem</source>
        <translation>Reverses the latest weighing</translation>
    </message>
    <message>
        <source>F10-2ª Via Etiq.&amp;Garrão</source>
        <translation>F10-2nd Copy &amp;Hock Label</translation>
    </message>
    <message>
        <source>Imprimir Segunda Via Etiqueta Garrão</source>
        <translation>Print Second Copy of the Hock Label</translation>
    </message>
    <message>
        <source>Etiqueta Carcaça &lt;F2&gt;</source>
        <translation>Carcass Label &lt;F2&gt;</translation>
    </message>
    <message>
        <source>&lt;F6&gt;&amp;Manual ID</source>
        <translation>&lt;F6&gt;&amp;Manual ID</translation>
    </message>
    <message>
        <source>Espécie:</source>
        <translation>Species:</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Side:</translation>
    </message>
    <message>
        <source>Data Abate:</source>
        <translation>Slaughter Date:</translation>
    </message>
    <message>
        <source>Lote:</source>
        <translation>Lot:</translation>
    </message>
    <message>
        <source>Sequencia Abate:</source>
        <translation>Slaughter Sequence:</translation>
    </message>
    <message>
        <source>Pesagem</source>
        <translation>Weighing</translation>
    </message>
    <message>
        <source>Peso Abate</source>
        <translation>Slaughter Weight</translation>
    </message>
    <message>
        <source>Tara &lt;F8&gt;:</source>
        <translation>Tare &lt;F8&gt;:</translation>
    </message>
    <message>
        <source>&lt;F5&gt; - &amp;Confirma</source>
        <translation>&lt;F5&gt; - &amp;Confirm</translation>
    </message>
    <message>
        <source>Confirma Pesagem</source>
        <translation>Confirms the weighing</translation>
    </message>
    <message>
        <source>Pesagem Automática</source>
        <translation>Automatic Weighing</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter Date</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Species</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>Banda</source>
        <translation>Side</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Pesagem Conferência</source>
        <translation>Check Weighing</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Total Câmara</source>
        <translation>Chamber Total</translation>
    </message>
    <message>
        <source>Conferir</source>
        <translation>To Check</translation>
    </message>
    <message>
        <source>Conferidas</source>
        <translation>Checked</translation>
    </message>
    <message>
        <source>Restantes</source>
        <translation>Remaining</translation>
    </message>
    <message>
        <source>Resumo por Câmara</source>
        <translation>Summary by Chamber</translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation>F1-&amp;Open Weighing</translation>
    </message>
</context>
<context>
    <name>TF_PesagemConferenciaCarcacaDetalheEstorno</name>
    <message>
        <source>Estorno Pesagem</source>
        <translation>Weighing Reversal</translation>
    </message>
    <message>
        <source>&lt;F5&gt; &amp;OK</source>
        <translation>&lt;F5&gt; &amp;OK</translation>
    </message>
    <message>
        <source>&lt;F4&gt; &amp;Cancel</source>
        <translation>&lt;F4&gt; &amp;Cancel</translation>
    </message>
    <message>
        <source>Entrada</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Estorno</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>&lt;F2&gt; Última Pesagem</source>
        <translation>&lt;F2&gt; Latest Weighing</translation>
    </message>
    <message>
        <source>&lt;F3&gt; Etiqueta</source>
        <translation>&lt;F3&gt; Label</translation>
    </message>
    <message>
        <source>Pesquisar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Detalhes da Etiqueta</source>
        <translation>Label Details</translation>
    </message>
    <message>
        <source>Espécie:</source>
        <translation>Species:</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Side:</translation>
    </message>
    <message>
        <source>Data Abate:</source>
        <translation>Slaughter Date:</translation>
    </message>
    <message>
        <source>Lote:</source>
        <translation>Lot:</translation>
    </message>
    <message>
        <source>Sequencia Abate:</source>
        <translation>Slaughter Sequence:</translation>
    </message>
</context>
<context>
    <name>TF_PesagemGancheiraSegundaViaGarrao</name>
    <message>
        <source>Impressão 2ª Via Etiqueta Garrão</source>
        <translation>Hock Label Second Copy Printing</translation>
    </message>
    <message>
        <source>&amp;Confirmar</source>
        <translation>&amp;Confirm</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter Date</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>Porta</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Peça:</source>
        <translation>Cut:</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Side:</translation>
    </message>
    <message>
        <source>Traseiro</source>
        <translation>Hindquarter</translation>
    </message>
    <message>
        <source>Ponta De Agulha</source>
        <translation>Short Plate</translation>
    </message>
    <message>
        <source>Dianteiro</source>
        <translation>Forequarter</translation>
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
        <translation>Printer</translation>
    </message>
    <message>
        <source>Porta Impressora</source>
        <translation>Printer Port</translation>
    </message>
</context>
<context>
    <name>TrilhaAuditoria</name>
    <message>
        <source>Não foi possível gravar a trilha de auditoria em &quot;%1&quot; (%2). As pesagens continuam; avise o suporte.</source>
        <translation>The audit trail could not be written to &quot;%1&quot; (%2). Weighing goes on; tell the support team.</translation>
    </message>
</context>
</TS>
