<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>left charaters can input:%1</source>
        <translation>还可输入字符数：%1</translation>
    </message>
</context>
</TS>
