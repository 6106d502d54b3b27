<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVSoftwareNews</name>
    <message>
        <location filename="../../core/kvsoftwarenews.cpp" line="68"/>
        <source>software news</source>
        <translation>软件资讯</translation>
    </message>
</context>
<context>
    <name>KVSuggestReportDialog</name>
    <message>
        <location filename="../../core/kvsuggestreportdialog.ui" line="14"/>
        <source>Suggest Report</source>
        <translation>建议反馈</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.ui" line="24"/>
        <source>welcome post suggest to us.</source>
        <translation>欢迎向我们提出您的建议。</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.ui" line="36"/>
        <source>suggest:</source>
        <translation>建议：</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.ui" line="84"/>
        <source>Post Suggestion</source>
        <translation>提交建议</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="41"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="57"/>
        <source>posting suggestion.</source>
        <translation>正在提交建议。</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="71"/>
        <source>please input suggestion first.</source>
        <translation>请先输入建议。</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="76"/>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="99"/>
        <source>fail to post suggestion. maybe network not connect.</source>
        <translation>提交建议失败，可能网络未连接。</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="104"/>
        <source>thanks for your suggestion.</source>
        <translation>感谢您的建议。</translation>
    </message>
    <message>
        <location filename="../../core/kvsuggestreportdialog.cpp" line="108"/>
        <source>fail to post suggestion.error:%1</source>
        <translation>提交建议失败，错误：%1</translation>
    </message>
</context>
</TS>
