<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVDBGlobal</name>
    <message>
        <location filename="../../core/kvdbglobal_sendouts.cpp" line="94"/>
        <location filename="../../core/kvdbglobal_salary.cpp" line="205"/>
        <location filename="../../core/kvdbglobal_salary.cpp" line="210"/>
        <location filename="../../core/kvdbglobal_salary.cpp" line="215"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../core/kvdbglobal_sendouts.cpp" line="94"/>
        <source>Database Error:</source>
        <translation>数据库错误：</translation>
    </message>
    <message>
        <location filename="../../core/kvdbglobal_salary.cpp" line="205"/>
        <source>work complete date cannot after today.</source>
        <translation>完工日期不能晚于今天。</translation>
    </message>
    <message>
        <location filename="../../core/kvdbglobal_salary.cpp" line="210"/>
        <source>work complete date must be less than six month.</source>
        <translation>完工日期必须在六个月以内。</translation>
    </message>
    <message>
        <location filename="../../core/kvdbglobal_salary.cpp" line="216"/>
        <source>work complete date month salary has been completed.cannot add piece work.</source>
        <translation>完工日期所在月份的工资已经结算，不能再添加计件。</translation>
    </message>
</context>
</TS>
