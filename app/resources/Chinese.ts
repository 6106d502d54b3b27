<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>left charaters can input:%1</source>
        <translation>还可输入字符数：%1</translation>
    </message>
    <message>
        <source>Program crash</source>
        <translation>程序崩溃</translation>
    </message>
    <message>
        <source>Express my sincere apologies for the mistake!</source>
        <translation>程序出现错误，我们深表歉意！</translation>
    </message>
    <message>
        <source>orvalle sofa factory manager system</source>
        <translation>沙发工厂管理系统</translation>
    </message>
    <message>
        <source>system is loading,wait please...</source>
        <translation>系统正在加载，请稍候……</translation>
    </message>
</context>
</TS>
