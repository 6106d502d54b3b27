<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVDBGlobal</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Database Error:</source>
        <translation>数据库错误：</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有权限执行此操作。</translation>
    </message>
</context>
</TS>
