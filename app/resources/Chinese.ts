<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVBackupRestore</name>
    <message>
        <source>backingup data</source>
        <translation>正在备份数据</translation>
    </message>
    <message>
        <source>backingup data ,wait please...</source>
        <translation>正在备份数据，请稍候……</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>folder is invalid.fail to backup database %1.</source>
        <translation>文件夹无效，备份数据库 %1 失败。</translation>
    </message>
    <message>
        <source>success to backup database to file:%1</source>
        <translation>数据库已成功备份到文件：%1</translation>
    </message>
    <message>
        <source>fail to backup database %1.</source>
        <translation>备份数据库 %1 失败。</translation>
    </message>
    <message>
        <source>restore db</source>
        <translation>恢复数据库</translation>
    </message>
    <message>
        <source>restore data now,wait please...</source>
        <translation>正在恢复数据，请稍候……</translation>
    </message>
    <message>
        <source>restore data</source>
        <translation>恢复数据</translation>
    </message>
    <message>
        <source>data backup files(*.bak)</source>
        <translation>数据备份文件(*.bak)</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>restore database will not rollback.are you sure to restore database from file %1?</source>
        <translation>恢复数据库后无法撤销。确定要从文件 %1 恢复数据库吗？</translation>
    </message>
    <message>
        <source>fail to restore database from file %1.</source>
        <translation>从文件 %1 恢复数据库失败。</translation>
    </message>
    <message>
        <source>database restore success.restart software please.</source>
        <translation>数据库恢复成功，请重新启动软件。</translation>
    </message>
    <message>
        <source>fail to restore database from file %1: no copy of the current database could be written to the backup folder first, so nothing was changed.</source>
        <translation>无法从文件 %1 恢复数据库：未能先在备份文件夹中写入当前数据库的副本，因此没有做任何更改。</translation>
    </message>
    <message>
        <source>fail to restore database from file %1. The database was put back as it was before the restore, from the copy %2.</source>
        <translation>无法从文件 %1 恢复数据库。已用副本 %2 将数据库还原为恢复之前的状态。</translation>
    </message>
    <message>
        <source>fail to restore database from file %1, and the database could not be put back from the copy %2 either. The program ends now; restore that copy before working again.</source>
        <translation>无法从文件 %1 恢复数据库，也无法用副本 %2 将数据库还原。程序现在退出；请先恢复该副本再继续工作。</translation>
    </message>
</context>
<context>
    <name>KVBackupRestoreWaitDialog</name>
    <message>
        <source>backingup data</source>
        <translation>正在备份数据</translation>
    </message>
    <message>
        <source>backingup data ,wait please...</source>
        <translation>正在备份数据，请稍候……</translation>
    </message>
</context>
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
        <source>another workstation was changing the same data at the same time; nothing was saved, please try again.</source>
        <translation>另一台工作站正在同时修改相同的数据，本次没有保存任何内容，请重试。</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有权限执行此操作。</translation>
    </message>
    <message>
        <source>work complete date cannot after today.</source>
        <translation>完工日期不能晚于今天。</translation>
    </message>
    <message>
        <source>work complete date must be less than six month.</source>
        <translation>完工日期必须在六个月以内。</translation>
    </message>
    <message>
        <source>work complete date month salary has been completed.cannot add piece work.</source>
        <translation>完工日期所在月份的工资已经结算，不能再添加计件。</translation>
    </message>
</context>
<context>
    <name>KVDataBaseConfigDialog</name>
    <message>
        <source>database config</source>
        <translation>数据库配置</translation>
    </message>
    <message>
        <source>database type:</source>
        <translation>数据库类型：</translation>
    </message>
    <message>
        <source>mysql</source>
        <translation>MySQL</translation>
    </message>
    <message>
        <source>mysql server:</source>
        <translation>MySQL服务器：</translation>
    </message>
    <message>
        <source>mysql port:</source>
        <translation>MySQL端口：</translation>
    </message>
    <message>
        <source>mysql user name:</source>
        <translation>MySQL用户名：</translation>
    </message>
    <message>
        <source>mysql password:</source>
        <translation>MySQL密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KVModifyPasswordDialog</name>
    <message>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>old password:</source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <source>new password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>confirm password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>old password or new password cannot be null.</source>
        <translation>旧密码或新密码不能为空。</translation>
    </message>
    <message>
        <source>new password or confirm password not the same.</source>
        <translation>新密码与确认密码不一致。</translation>
    </message>
    <message>
        <source>old password is not correct.</source>
        <translation>旧密码不正确。</translation>
    </message>
    <message>
        <source>new password set successfully.</source>
        <translation>新密码设置成功。</translation>
    </message>
</context>
<context>
    <name>KVRibbonAccountMagDialog</name>
    <message>
        <source>forward account manager</source>
        <translation>借支扣款</translation>
    </message>
    <message>
        <source>salary manager</source>
        <translation>工资管理</translation>
    </message>
    <message>
        <source>add account</source>
        <translation>记账</translation>
    </message>
    <message>
        <source>staff manager</source>
        <translation>员工管理</translation>
    </message>
    <message>
        <source>worktype manager</source>
        <translation>工种管理</translation>
    </message>
    <message>
        <source>accouyt type manager</source>
        <translation>账目类型</translation>
    </message>
    <message>
        <source>Account Query</source>
        <translation>账目查询</translation>
    </message>
    <message>
        <source>cost accounting</source>
        <translation>成本核算</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>返回主页</translation>
    </message>
    <message>
        <source>lock the system</source>
        <translation>锁定系统</translation>
    </message>
</context>
<context>
    <name>KVRibbonOrderWorkDialog</name>
    <message>
        <source>order manager</source>
        <translation>订单管理</translation>
    </message>
    <message>
        <source>piecework manager</source>
        <translation>计件管理</translation>
    </message>
    <message>
        <source>style manager</source>
        <translation>款式管理</translation>
    </message>
    <message>
        <source>customer manager</source>
        <translation>客户管理</translation>
    </message>
    <message>
        <source>order querycount</source>
        <translation>订单统计</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>返回主页</translation>
    </message>
    <message>
        <source>lock the system</source>
        <translation>锁定系统</translation>
    </message>
</context>
<context>
    <name>KVRibbonSendOutMagDialog</name>
    <message>
        <source>send goods manager</source>
        <translation>发货管理</translation>
    </message>
    <message>
        <source>unsend goods lsit</source>
        <translation>未发货物</translation>
    </message>
    <message>
        <source>back goods manager</source>
        <translation>退货管理</translation>
    </message>
    <message>
        <source>customer manager</source>
        <translation>客户管理</translation>
    </message>
    <message>
        <source>customer advance money</source>
        <translation>客户预付款</translation>
    </message>
    <message>
        <source>sendout querycount</source>
        <translation>发货统计</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>返回主页</translation>
    </message>
    <message>
        <source>lock the system</source>
        <translation>锁定系统</translation>
    </message>
</context>
<context>
    <name>KVRibbonSupplyManageDialog</name>
    <message>
        <source>Supply Management</source>
        <translation>采购管理</translation>
    </message>
    <message>
        <source>Purchase Payment Management</source>
        <translation>采购付款</translation>
    </message>
    <message>
        <source>Supplier Management</source>
        <translation>供应商管理</translation>
    </message>
    <message>
        <source>PurchaseType Management</source>
        <translation>采购类型</translation>
    </message>
    <message>
        <source>Supply Query Count</source>
        <translation>采购统计</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>返回主页</translation>
    </message>
    <message>
        <source>lock the system</source>
        <translation>锁定系统</translation>
    </message>
</context>
<context>
    <name>KVRibbonSystemDialog</name>
    <message>
        <source>users mag</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>modify password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>backup db</source>
        <translation>备份数据库</translation>
    </message>
    <message>
        <source>restore db</source>
        <translation>恢复数据库</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>返回主页</translation>
    </message>
    <message>
        <source>lock the system</source>
        <translation>锁定系统</translation>
    </message>
</context>
<context>
    <name>KVSettingNormalDialog</name>
    <message>
        <source>Company settings</source>
        <translation>公司设置</translation>
    </message>
    <message>
        <source>Company Name:</source>
        <translation>公司名称：</translation>
    </message>
    <message>
        <source>less than 30 characters</source>
        <translation>不超过30个字符</translation>
    </message>
    <message>
        <source>SendOut Footer Info</source>
        <translation>销售单页脚信息</translation>
    </message>
    <message>
        <source>data backup</source>
        <translation>数据备份</translation>
    </message>
    <message>
        <source>auto backup when exit system</source>
        <translation>退出系统时自动备份</translation>
    </message>
    <message>
        <source>Salary</source>
        <translation>工资</translation>
    </message>
    <message>
        <source>Work Days Of A Month:</source>
        <translation>每月工作天数：</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开文件夹</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerAddAdvanceMoneyDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Advance Time:</source>
        <translation>预付时间：</translation>
    </message>
    <message>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <source>Advance Amount:</source>
        <translation>预付金额：</translation>
    </message>
    <message>
        <source>Payment Type:</source>
        <translation>付款方式：</translation>
    </message>
    <message>
        <source>Advance Remark</source>
        <translation>预付备注</translation>
    </message>
    <message>
        <source>Add Advance Money</source>
        <translation>添加预付款</translation>
    </message>
    <message>
        <source>Add Dec Advance Money</source>
        <translation>添加预付款扣减</translation>
    </message>
    <message>
        <source>Dec Advance Amount:</source>
        <translation>扣减金额：</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>deduct when amount less than zero.advance add when amount more than zero.</source>
        <translation>金额小于零时为扣减，大于零时为增加预付款。</translation>
    </message>
    <message>
        <source>cannot add advance money,you should select a customer.</source>
        <translation>无法添加预付款，请先选择客户。</translation>
    </message>
    <message>
        <source>input advance amount please.</source>
        <translation>请输入预付金额。</translation>
    </message>
    <message>
        <source>advance money less than zero after add this.cannot add advance money.</source>
        <translation>添加后预付款余额将小于零，无法添加。</translation>
    </message>
    <message>
        <source>select payment type please.</source>
        <translation>请选择付款方式。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>advance amount less than zero.are you sure add advance money?</source>
        <translation>预付金额小于零（扣减），确定要添加吗？</translation>
    </message>
    <message>
        <source>advance cannot be modified.are you sure add advance money?</source>
        <translation>预付款记录添加后不能修改，确定要添加吗？</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerAdvanceMoneyListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Advance Money List:</source>
        <translation>预付款记录：</translation>
    </message>
    <message>
        <source>input customer name or pinyin or tel to query</source>
        <translation>输入客户名称、拼音首字母或电话查询</translation>
    </message>
    <message>
        <source>Customer:</source>
        <translation>客户：</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>advance time</source>
        <translation>预付时间</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>advance money</source>
        <translation>预付金额</translation>
    </message>
    <message>
        <source>advance money count</source>
        <translation>预付款余额</translation>
    </message>
    <message>
        <source>payment type</source>
        <translation>付款方式</translation>
    </message>
    <message>
        <source>customer tel</source>
        <translation>客户电话</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>refresh advance money list.</source>
        <translation>刷新预付款记录。</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerAdvanceMoneyMagDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>customer list:</source>
        <translation>客户列表：</translation>
    </message>
    <message>
        <source>input customer name or pinyin to query</source>
        <translation>输入客户名称或拼音首字母查询</translation>
    </message>
    <message>
        <source>refresh customer list.</source>
        <translation>刷新客户列表。</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>customer number</source>
        <translation>客户编号</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>telephone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>recv goods address</source>
        <translation>收货地址</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>black list</source>
        <translation>黑名单</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerManagerDialog</name>
    <message>
        <source>Customer Management</source>
        <translation>客户管理</translation>
    </message>
    <message>
        <source>Customer Info</source>
        <translation>客户信息</translation>
    </message>
    <message>
        <source>Customer Auto Number:</source>
        <translation>客户编号：</translation>
    </message>
    <message>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <source>less than 10 charaters</source>
        <translation>不超过10个字符</translation>
    </message>
    <message>
        <source>Customer Tel:</source>
        <translation>客户电话：</translation>
    </message>
    <message>
        <source>multiple telephones. less than 50 charaters</source>
        <translation>可填多个电话，不超过50个字符</translation>
    </message>
    <message>
        <source>Customer Address:</source>
        <translation>客户地址：</translation>
    </message>
    <message>
        <source>less than 100 characters</source>
        <translation>不超过100个字符</translation>
    </message>
    <message>
        <source>Send Info/Recv Goods Address:</source>
        <translation>发货信息/收货地址：</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>less than 50 characters</source>
        <translation>不超过50个字符</translation>
    </message>
    <message>
        <source>black list:</source>
        <translation>黑名单：</translation>
    </message>
    <message>
        <source>check this will enter black list</source>
        <translation>勾选后列入黑名单</translation>
    </message>
    <message>
        <source>Add Customer</source>
        <translation>添加客户</translation>
    </message>
    <message>
        <source>Save Customer</source>
        <translation>保存客户</translation>
    </message>
    <message>
        <source>Delete Customer</source>
        <translation>删除客户</translation>
    </message>
    <message>
        <source>xinkehu</source>
        <translation>新客户</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>new customer exist ,modify new customer please.</source>
        <translation>已有未修改的新客户，请先修改该新客户。</translation>
    </message>
    <message>
        <source>save customer failed.maybe customer name existed in system.</source>
        <translation>保存客户失败，客户名称可能已存在。</translation>
    </message>
    <message>
        <source>customer information is using in system.cannot delete.</source>
        <translation>客户信息已在系统中使用，不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure to delete customer &quot;%1&quot;?</source>
        <translation>确定要删除客户“%1”吗？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>New Customer</source>
        <translation>新建客户</translation>
    </message>
</context>
<context>
    <name>KVSofaPrintDialog</name>
    <message>
        <source>Print Dialog</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Printer:</source>
        <translation>打印机：</translation>
    </message>
    <message>
        <source>Page Settings</source>
        <translation>页面设置</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>state:</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>a PDF file has no page setup of its own: it is written on the paper of the print.</source>
        <translation>PDF 文件没有自己的页面设置：按打印的纸张写出。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>PDF file</source>
        <translation>PDF 文件</translation>
    </message>
    <message>
        <source>Print to PDF file</source>
        <translation>打印到 PDF 文件</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>the file %1 exists already. replace it?</source>
        <translation>文件 %1 已存在，是否替换？</translation>
    </message>
    <message>
        <source>there is no printer to set up.</source>
        <translation>没有可设置的打印机。</translation>
    </message>
    <message>
        <source>the printer %1 cannot be set up: it is not installed or not ready.</source>
        <translation>无法设置打印机 %1：它没有安装或没有就绪。</translation>
    </message>
</context>
<context>
    <name>KVSofaSettingPrintDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Order Print Setting</source>
        <translation>订单打印设置</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>字体大小：</translation>
    </message>
    <message>
        <source>Sendout Print Setting</source>
        <translation>销售单打印设置</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleDetailDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>style details</source>
        <translation>款式详情</translation>
    </message>
    <message>
        <source>style name:</source>
        <translation>款式名称：</translation>
    </message>
    <message>
        <source>less than 50 characters</source>
        <translation>不超过50个字符</translation>
    </message>
    <message>
        <source>sofa width:</source>
        <translation>沙发宽度：</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>sofa deepth or priness len:</source>
        <translation>沙发深度或贵妃长度：</translation>
    </message>
    <message>
        <source>sofa one price:</source>
        <translation>沙发单价：</translation>
    </message>
    <message>
        <source>yuan</source>
        <translation>元</translation>
    </message>
    <message>
        <source>Structure Info:</source>
        <translation>结构信息：</translation>
    </message>
    <message>
        <source>structure info like dan+fei+shuang...,less than 30 chars</source>
        <translation>结构信息，如 单+妃+双……，不超过30个字符</translation>
    </message>
    <message>
        <source>sofa detail:</source>
        <translation>沙发详情：</translation>
    </message>
    <message>
        <source>Edit Template</source>
        <translation>编辑模板</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Save Style</source>
        <translation>保存款式</translation>
    </message>
    <message>
        <source>Work order info</source>
        <translation>工序信息</translation>
    </message>
    <message>
        <source>Work Order Avaliable:</source>
        <translation>可选工序：</translation>
    </message>
    <message>
        <source>Work Order Pirce:</source>
        <translation>工序单价：</translation>
    </message>
    <message>
        <source>Add Work Order</source>
        <translation>添加工序</translation>
    </message>
    <message>
        <source>Delete Work Order</source>
        <translation>删除工序</translation>
    </message>
    <message>
        <source>Style Work Order List:</source>
        <translation>款式工序列表：</translation>
    </message>
    <message>
        <source>Important: Style Work Order Changed.Only Apply Newer Order.</source>
        <translation>重要：修改款式工序只对之后新建的订单生效。</translation>
    </message>
    <message>
        <source>work order type</source>
        <translation>工序类型</translation>
    </message>
    <message>
        <source>work order pirce</source>
        <translation>工序单价</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>style all work prices:%1 yuan.chinese: %2</source>
        <translation>款式工序总价：%1元，大写：%2</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>select work order type please.</source>
        <translation>请选择工序类型。</translation>
    </message>
    <message>
        <source>input work order price please.</source>
        <translation>请输入工序单价。</translation>
    </message>
    <message>
        <source>add style work order, time: %1 style id :%2 style work type ID:%3 work price:%4</source>
        <translation>添加款式工序，时间：%1 款式ID：%2 工序类型ID：%3 单价：%4</translation>
    </message>
    <message>
        <source>delete style work order, time: %1 style id :%2 style work type ID:%3</source>
        <translation>删除款式工序，时间：%1 款式ID：%2 工序类型ID：%3</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you want load current style info template</source>
        <translation>是否载入当前的款式信息模板？</translation>
    </message>
    <message>
        <source>Style Name cannot be Empty.</source>
        <translation>款式名称不能为空。</translation>
    </message>
    <message>
        <source>Add Style Color Before Save Style.</source>
        <translation>保存款式前请先添加款式颜色。</translation>
    </message>
    <message>
        <source>Add Style Work Before Save Style.</source>
        <translation>保存款式前请先添加款式工序。</translation>
    </message>
    <message>
        <source>StructureInfo is Empty.are you sure continue?</source>
        <translation>结构信息为空，确定继续吗？</translation>
    </message>
    <message>
        <source>Style Workers are less than five.are you sure continue?</source>
        <translation>款式工序少于五道，确定继续吗？</translation>
    </message>
    <message>
        <source>Save Style Failed.Maybe Style Has Exist.</source>
        <translation>保存款式失败，款式名称可能已存在。</translation>
    </message>
    <message>
        <source>work order type manager</source>
        <translation>工序管理</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleInfoTemplateDialog</name>
    <message>
        <source>Style Info Template</source>
        <translation>款式信息模板</translation>
    </message>
    <message>
        <source>Style Info Template Editor When New Style</source>
        <translation>新建款式时使用的款式信息模板</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The template could not be saved: %1</source>
        <translation>模板无法保存：%1</translation>
    </message>
    <message>
        <source>not every byte could be written; is the disk full?</source>
        <translation>未能写入全部内容；磁盘是否已满？</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>System Sofa Style List:</source>
        <translation>沙发款式列表：</translation>
    </message>
    <message>
        <source>input pinyin to query style</source>
        <translation>输入拼音首字母或名称查询款式</translation>
    </message>
    <message>
        <source>new style</source>
        <translation>新建款式</translation>
    </message>
    <message>
        <source>delete style</source>
        <translation>删除款式</translation>
    </message>
    <message>
        <source>disable style</source>
        <translation>停用款式</translation>
    </message>
    <message>
        <source>restore style</source>
        <translation>恢复款式</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>show disable style</source>
        <translation>显示停用款式</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>style color list::</source>
        <translation>款式颜色列表：</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>using</source>
        <translation>在用</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>sofa width</source>
        <translation>沙发宽度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>沙发深度</translation>
    </message>
    <message>
        <source>sofa price</source>
        <translation>沙发单价</translation>
    </message>
    <message>
        <source>style add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>no more use</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>structure info</source>
        <translation>结构信息</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>color name</source>
        <translation>颜色名称</translation>
    </message>
    <message>
        <source>color photo</source>
        <translation>颜色图片</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Empty Style Exist.Cannot New Style.</source>
        <translation>已有未命名的新款式，不能再新建款式。</translation>
    </message>
    <message>
        <source>change color</source>
        <translation>改色</translation>
    </message>
    <message>
        <source>original color</source>
        <translation>原色</translation>
    </message>
    <message>
        <source>style colors cannot more than 50.</source>
        <translation>款式颜色不能超过50个。</translation>
    </message>
    <message>
        <source>input style color name</source>
        <translation>输入款式颜色名称</translation>
    </message>
    <message>
        <source>style color nane:</source>
        <translation>款式颜色名称：</translation>
    </message>
    <message>
        <source>style color name more than 20,will be truncated.</source>
        <translation>款式颜色名称超过20个字符，将被截断。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>success added style color.continue add?</source>
        <translation>款式颜色添加成功，是否继续添加？</translation>
    </message>
    <message>
        <source>System Color Cannot Delete.</source>
        <translation>系统颜色不能删除。</translation>
    </message>
    <message>
        <source>style color is using in system.cannot delete.</source>
        <translation>已在系统中使用，不能删除。</translation>
    </message>
    <message>
        <source>are you sure delete style color %1?</source>
        <translation>确定要删除款式颜色 %1 吗？</translation>
    </message>
    <message>
        <source>are you sure to disable style %1? </source>
        <translation>确定要停用款式 %1 吗？</translation>
    </message>
    <message>
        <source>add color</source>
        <translation>添加颜色</translation>
    </message>
    <message>
        <source>delete color</source>
        <translation>删除颜色</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Style Detail and Work Order</source>
        <translation>款式详情与工序</translation>
    </message>
</context>
<context>
    <name>KVSofaWorkOrderManagerDialog</name>
    <message>
        <source>Work Order Type Management</source>
        <translation>工序类型管理</translation>
    </message>
    <message>
        <source>Work Order Type List:</source>
        <translation>工序类型列表：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Max System Work Order Type Is 100</source>
        <translation>系统工序类型最多100个</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>work order cannot more than 100.</source>
        <translation>工序类型不能超过100个。</translation>
    </message>
    <message>
        <source>failed to add work order type.maybe name duplicate.</source>
        <translation>添加工序类型失败，名称可能重复。</translation>
    </message>
    <message>
        <source>cannot delete work order type because of using.</source>
        <translation>工序类型正在使用，不能删除。</translation>
    </message>
    <message>
        <source>cannot delete system work order type.</source>
        <translation>系统工序类型不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure delete work order type %1 ?</source>
        <translation>确定要删除工序类型 %1 吗？</translation>
    </message>
</context>
<context>
    <name>KVSoftwareNews</name>
    <message>
        <source>software news</source>
        <translation>软件资讯</translation>
    </message>
</context>
<context>
    <name>KVSuggestReportDialog</name>
    <message>
        <source>Suggest Report</source>
        <translation>建议反馈</translation>
    </message>
    <message>
        <source>welcome post suggest to us.</source>
        <translation>欢迎向我们提出您的建议。</translation>
    </message>
    <message>
        <source>suggest:</source>
        <translation>建议：</translation>
    </message>
    <message>
        <source>Post Suggestion</source>
        <translation>提交建议</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>posting suggestion.</source>
        <translation>正在提交建议。</translation>
    </message>
    <message>
        <source>please input suggestion first.</source>
        <translation>请先输入建议。</translation>
    </message>
    <message>
        <source>fail to post suggestion. maybe network not connect.</source>
        <translation>提交建议失败，可能网络未连接。</translation>
    </message>
    <message>
        <source>thanks for your suggestion.</source>
        <translation>感谢您的建议。</translation>
    </message>
    <message>
        <source>fail to post suggestion.error:%1</source>
        <translation>提交建议失败，错误：%1</translation>
    </message>
</context>
<context>
    <name>KVSystemSettingsDialog</name>
    <message>
        <source>System Settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>base</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>print</source>
        <translation>打印</translation>
    </message>
</context>
<context>
    <name>KVUserManagerDialog</name>
    <message>
        <source>Users mag</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>system user list:</source>
        <translation>系统用户列表：</translation>
    </message>
    <message>
        <source>new user</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>delete user</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>login name:</source>
        <translation>登录名：</translation>
    </message>
    <message>
        <source>login name less than 10 charaters</source>
        <translation>登录名不超过10个字符</translation>
    </message>
    <message>
        <source>user name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>user name less than 10 charaters</source>
        <translation>用户名不超过10个字符</translation>
    </message>
    <message>
        <source>save user info</source>
        <translation>保存用户信息</translation>
    </message>
    <message>
        <source>user password:</source>
        <translation>用户密码：</translation>
    </message>
    <message>
        <source>reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>user powers:</source>
        <translation>用户权限：</translation>
    </message>
    <message>
        <source>Current User Power Changed Maybe Need Restart Software.</source>
        <translation>当前用户的权限修改后可能需要重新启动软件。</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>normaly ,it is staff's number.</source>
        <translation>一般为员工编号。</translation>
    </message>
    <message>
        <source>login name</source>
        <translation>登录名</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>power id</source>
        <translation>权限编号</translation>
    </message>
    <message>
        <source>power name</source>
        <translation>权限名称</translation>
    </message>
    <message>
        <source>modify power %1 with userlogin name %2.</source>
        <translation>修改登录名 %2 的权限 %1。</translation>
    </message>
    <message>
        <source>user1</source>
        <translation>用户1</translation>
    </message>
    <message>
        <source>user</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>add user, loginname:%1 user name:%2</source>
        <translation>添加用户，登录名：%1 用户名：%2</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure to delete login user &quot;%1&quot;?</source>
        <translation>确定要删除登录用户“%1”吗？</translation>
    </message>
    <message>
        <source>delete user, loginname:%1 user name:%2</source>
        <translation>删除用户，登录名：%1 用户名：%2</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>save user info failed.login name cannot with the same.</source>
        <translation>保存用户信息失败，登录名不能重复。</translation>
    </message>
    <message>
        <source>modify user info,loginname:%1 -&gt; %2,user name:%3 -&gt; %4</source>
        <translation>修改用户信息，登录名：%1 -&gt; %2，用户名：%3 -&gt; %4</translation>
    </message>
    <message>
        <source>are you sure reset password to &quot;%1&quot;?</source>
        <translation>确定要将密码重置为“%1”吗？</translation>
    </message>
    <message>
        <source>modify password.</source>
        <translation>修改密码。</translation>
    </message>
    <message>
        <source>user name with %1 's password was reset to %2</source>
        <translation>登录名为 %1 的用户密码已重置为 %2</translation>
    </message>
    <message>
        <source>enter login name please.</source>
        <translation>请输入登录名。</translation>
    </message>
    <message>
        <source>user &quot;%1&quot; was changed or deleted on another workstation.</source>
        <translation>用户“%1”已在另一台电脑上被修改或删除。</translation>
    </message>
</context>
<context>
    <name>KVViewHtmlDialog</name>
    <message>
        <source>view html dialog</source>
        <translation>查看网页</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>loading url...</source>
        <translation>正在加载页面...</translation>
    </message>
    <message>
        <source>this address cannot be shown.</source>
        <translation>无法显示此地址。</translation>
    </message>
</context>
<context>
    <name>KvLoginDialog</name>
    <message>
        <source>LoginSystem</source>
        <translation>登录系统</translation>
    </message>
    <message>
        <source>login name:</source>
        <translation>登录名：</translation>
    </message>
    <message>
        <source>password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>欢迎使用</translation>
    </message>
    <message>
        <source>System is locking.</source>
        <translation>系统已锁定。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>enter login name please.</source>
        <translation>请输入登录名。</translation>
    </message>
    <message>
        <source>enter login password please.</source>
        <translation>请输入登录密码。</translation>
    </message>
    <message>
        <source>user name or password are not correct.</source>
        <translation>用户名或密码不正确。</translation>
    </message>
    <message>
        <source>user power checksum are not correct.data maybe change unexceptly.</source>
        <translation>用户权限校验失败，数据可能被意外修改。</translation>
    </message>
    <message>
        <source>login system.</source>
        <translation>登录系统。</translation>
    </message>
    <message>
        <source>database config</source>
        <translation>数据库配置</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>沙发工厂管理系统</translation>
    </message>
    <message>
        <source>orvalle sofa factory manager system</source>
        <translation>沙发工厂管理系统</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>sofa factory manager system, version %1. All rights reserved.</source>
        <translation>沙发工厂管理系统 版本 %1  版权所有</translation>
    </message>
    <message>
        <source>style order manager</source>
        <translation>款式订单</translation>
    </message>
    <message>
        <source>sendout back manager</source>
        <translation>发货退货</translation>
    </message>
    <message>
        <source>supply manager</source>
        <translation>采购管理</translation>
    </message>
    <message>
        <source>account manager</source>
        <translation>账务管理</translation>
    </message>
    <message>
        <source>system settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>idle time is %1minutes%2seconds.</source>
        <translation>空闲时间：%1分%2秒。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure exit system?</source>
        <translation>确定要退出系统吗？</translation>
    </message>
    <message>
        <source>exit system.</source>
        <translation>退出系统。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有执行此操作的权限。</translation>
    </message>
    <message>
        <source>style manager</source>
        <translation>款式管理</translation>
    </message>
    <message>
        <source>Customer Advance Money Manage</source>
        <translation>客户预付款管理</translation>
    </message>
    <message>
        <source>Database Error</source>
        <translation>数据库错误</translation>
    </message>
    <message>
        <source>Open Datebase </source>
        <translation>打开数据库 </translation>
    </message>
    <message>
        <source>error:</source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>init for database </source>
        <translation>正在初始化数据库 </translation>
    </message>
    <message>
        <source>,please waiting...</source>
        <translation>，请稍候...</translation>
    </message>
    <message>
        <source>connecting database </source>
        <translation>正在连接数据库 </translation>
    </message>
    <message>
        <source>import base data to database </source>
        <translation>正在导入基础数据到数据库 </translation>
    </message>
    <message>
        <source>system is ready.login please.</source>
        <translation>系统已就绪，请登录。</translation>
    </message>
    <message>
        <source>The database %1 could not be brought up to date: %2</source>
        <translation>无法将数据库 %1 升级到当前版本：%2</translation>
    </message>
    <message>
        <source>The database %1 could not be built: %2</source>
        <translation>无法创建数据库 %1：%2</translation>
    </message>
    <message>
        <source>post a suggestion</source>
        <translation>提交建议</translation>
    </message>
    <message>
        <source>minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>send goods manager</source>
        <translation>发货管理</translation>
    </message>
    <message>
        <source>Supply Management</source>
        <translation>采购管理</translation>
    </message>
    <message>
        <source>order manager</source>
        <translation>订单管理</translation>
    </message>
    <message>
        <source>piecework manager</source>
        <translation>计件管理</translation>
    </message>
    <message>
        <source>staff manager</source>
        <translation>员工管理</translation>
    </message>
    <message>
        <source>salary manager</source>
        <translation>工资管理</translation>
    </message>
    <message>
        <source>forward account manager</source>
        <translation>借支扣款</translation>
    </message>
    <message>
        <source>back goods manager</source>
        <translation>退货管理</translation>
    </message>
    <message>
        <source>unsend goods list</source>
        <translation>未发货商品列表</translation>
    </message>
    <message>
        <source>order querycount</source>
        <translation>订单统计</translation>
    </message>
    <message>
        <source>sendout querycount</source>
        <translation>发货统计</translation>
    </message>
    <message>
        <source>purchasequery querycount</source>
        <translation>采购统计</translation>
    </message>
    <message>
        <source>Account Query</source>
        <translation>账目查询</translation>
    </message>
    <message>
        <source>cost accounting</source>
        <translation>成本核算</translation>
    </message>
    <message>
        <source>the finished order lines could not be moved into the stock</source>
        <translation>已完工的订单明细无法转入库存</translation>
    </message>
    <message>
        <source>upgrading the database, step %1 of %2: %3, please waiting...</source>
        <translation>正在升级数据库，第 %1 步，共 %2 步：%3，请稍候……</translation>
    </message>
</context>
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
<context>
    <name>KVInputBehaviours</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>only whole numbers can be entered here.</source>
        <translation>此处只能输入整数，不能输入小数点。</translation>
    </message>
</context>
<context>
    <name>KVSofaODListForPieceWorkSortDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Order Detail List:</source>
        <translation>订单明细列表：</translation>
    </message>
    <message>
        <source>Right Click Show Menu To Display PieceWork</source>
        <translation>右键显示菜单查看计件</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Order Completed PieceWork List:</source>
        <translation>订单已完成计件列表：</translation>
    </message>
    <message>
        <source>Order Uncompleted PieceWork List:</source>
        <translation>订单未完成计件列表：</translation>
    </message>
    <message>
        <source>completed date</source>
        <translation>完成日期</translation>
    </message>
    <message>
        <source>order detail no</source>
        <translation>订单明细号</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>princessdirection name</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>Complete Work Types</source>
        <translation>已完成工种</translation>
    </message>
    <message>
        <source>sofa length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>深度</translation>
    </message>
    <message>
        <source>worktype name</source>
        <translation>工种</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>worktype price</source>
        <translation>工种工价</translation>
    </message>
    <message>
        <source>work number</source>
        <translation>计件比例</translation>
    </message>
    <message>
        <source>adjust price</source>
        <translation>调整工价</translation>
    </message>
    <message>
        <source>staff price</source>
        <translation>员工工价</translation>
    </message>
    <message>
        <source>order detail remark</source>
        <translation>明细备注</translation>
    </message>
    <message>
        <source>order detail detail</source>
        <translation>订单详情</translation>
    </message>
</context>
<context>
    <name>KVSofaPieceWorkDetailViewListDialog</name>
    <message>
        <source>Staff Month Salary Piece Work Detail</source>
        <translation>员工月工资计件详情</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>过滤：</translation>
    </message>
    <message>
        <source>Input Order DetailNo To Filter Record.</source>
        <translation>输入订单明细号过滤记录。</translation>
    </message>
    <message>
        <source>Current Order DetailNo:</source>
        <translation>当前订单明细号：</translation>
    </message>
    <message>
        <source>Order Detail Piece Work Detail</source>
        <translation>订单明细计件详情</translation>
    </message>
    <message>
        <source>Current Staff:</source>
        <translation>当前员工：</translation>
    </message>
    <message>
        <source>order detail time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>order detail no</source>
        <translation>订单明细号</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>sofa length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>深度</translation>
    </message>
    <message>
        <source>worktype name</source>
        <translation>工种</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>worktype price</source>
        <translation>工种工价</translation>
    </message>
    <message>
        <source>work number</source>
        <translation>计件比例</translation>
    </message>
    <message>
        <source>adjust price</source>
        <translation>调整工价</translation>
    </message>
    <message>
        <source>staff price</source>
        <translation>员工工价</translation>
    </message>
    <message>
        <source>order detail remark</source>
        <translation>明细备注</translation>
    </message>
    <message>
        <source>order detail detail</source>
        <translation>订单详情</translation>
    </message>
</context>
<context>
    <name>KVSofaPieceWorkSetDialog</name>
    <message>
        <source>Work Price Adjust</source>
        <translation>计件工价调整</translation>
    </message>
    <message>
        <source>Current Order Piece Work Adjust Info:</source>
        <translation>当前订单计件工价调整：</translation>
    </message>
    <message>
        <source>Work Percent Set:</source>
        <translation>计件比例设置：</translation>
    </message>
    <message>
        <source>Set Work Percent</source>
        <translation>设置计件比例</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>work type name</source>
        <translation>工种名称</translation>
    </message>
    <message>
        <source>orignal price</source>
        <translation>原始工价</translation>
    </message>
    <message>
        <source>percent price</source>
        <translation>比例工价</translation>
    </message>
    <message>
        <source>adjust price</source>
        <translation>调整工价</translation>
    </message>
    <message>
        <source>end price</source>
        <translation>最终工价</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>please input sofa order detail work order number.</source>
        <translation>请输入订单的计件比例。</translation>
    </message>
    <message>
        <source>Work Percent Cannot Adjust Because Of Salary Has Been Completed.</source>
        <translation>已有计件随工资结算完成，不能调整计件比例。</translation>
    </message>
    <message>
        <source>New Work Percent Set OK.</source>
        <translation>新的计件比例设置成功。</translation>
    </message>
</context>
<context>
    <name>KVSofaQuickPieceWorkDialog</name>
    <message>
        <source>Quick Piece Work Dialog</source>
        <translation>快速计件</translation>
    </message>
    <message>
        <source>Order Detail:</source>
        <translation>订单：</translation>
    </message>
    <message>
        <source>Sofa Style Info:</source>
        <translation>款式信息：</translation>
    </message>
    <message>
        <source>Order Piece Work Type List:</source>
        <translation>订单计件工种列表：</translation>
    </message>
    <message>
        <source>Piece Work Staff List:</source>
        <translation>计件员工列表：</translation>
    </message>
    <message>
        <source>Avaliable Piece Work Number:</source>
        <translation>可分配计件数：</translation>
    </message>
    <message>
        <source>Current Staff Piece Work Number:</source>
        <translation>当前员工计件数：</translation>
    </message>
    <message>
        <source>Complete Time:</source>
        <translation>完成时间：</translation>
    </message>
    <message>
        <source>Save Piece Work</source>
        <translation>保存计件</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>,length:%1,deepth:%2,oneprice:%3</source>
        <translation>，长：%1，深：%2，单价：%3</translation>
    </message>
    <message>
        <source>work type name</source>
        <translation>工种名称</translation>
    </message>
    <message>
        <source>work piece count</source>
        <translation>计件总数</translation>
    </message>
    <message>
        <source>work piece not set</source>
        <translation>未分配数</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>the salary of this month has been completed on another workstation meanwhile, the piece work was not assigned.</source>
        <translation>该月工资已在另一台电脑上结算，计件未添加。</translation>
    </message>
</context>
<context>
    <name>KVSofaStaffListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>staff list:</source>
        <translation>员工列表：</translation>
    </message>
    <message>
        <source>input staff name or pinyin to query</source>
        <translation>输入员工姓名或拼音首字母查询</translation>
    </message>
    <message>
        <source>refresh staff list.</source>
        <translation>刷新员工列表。</translation>
    </message>
    <message>
        <source>show offer off staffs</source>
        <translation>显示离职员工</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>salary min</source>
        <translation>保底工资</translation>
    </message>
    <message>
        <source>salary base</source>
        <translation>底薪</translation>
    </message>
    <message>
        <source>salary allowance</source>
        <translation>补贴</translation>
    </message>
    <message>
        <source>salary overhour</source>
        <translation>加班时薪</translation>
    </message>
    <message>
        <source>salary food fee</source>
        <translation>伙食费</translation>
    </message>
    <message>
        <source>in time</source>
        <translation>入职日期</translation>
    </message>
    <message>
        <source>worker number</source>
        <translation>工号</translation>
    </message>
    <message>
        <source>sex name</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>id number</source>
        <translation>身份证号</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>enable</source>
        <translation>在职</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
</context>
<context>
    <name>KVSofaStaffWorkTypeDialog</name>
    <message>
        <source>Staff Work Type Management</source>
        <translation>员工工种管理</translation>
    </message>
    <message>
        <source>System Work Type List:</source>
        <translation>系统工种列表：</translation>
    </message>
    <message>
        <source>Work Type List Of Staff:</source>
        <translation>员工工种列表：</translation>
    </message>
    <message>
        <source>Double Click List Item For Edit</source>
        <translation>双击列表项进行编辑</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>KVSofaStaffWorkTypeListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Work Type List Of Staff:</source>
        <translation>员工工种列表：</translation>
    </message>
    <message>
        <source>work type name</source>
        <translation>工种名称</translation>
    </message>
</context>
<context>
    <name>KVSofaBackGoodsListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Back Goods List:</source>
        <translation>退货列表:</translation>
    </message>
    <message>
        <source>input customer name or pinyin or tel or style name or pinyin to query</source>
        <translation>输入客户名称、拼音、电话或款式名称、拼音查询</translation>
    </message>
    <message>
        <source>refresh back goods list.</source>
        <translation>刷新商品列表。</translation>
    </message>
    <message>
        <source>show Disable Back Goods</source>
        <translation>显示不可用商品</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>back goods time</source>
        <translation>退货时间</translation>
    </message>
    <message>
        <source>goods no</source>
        <translation>商品编号</translation>
    </message>
    <message>
        <source>back goods type name</source>
        <translation>退货类型名称</translation>
    </message>
    <message>
        <source>back goods name</source>
        <translation>退货名称</translation>
    </message>
    <message>
        <source>sofa princess direction</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>sofa width</source>
        <translation>沙发宽度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>沙发深度</translation>
    </message>
    <message>
        <source>back goods number</source>
        <translation>退货数量</translation>
    </message>
    <message>
        <source>old price</source>
        <translation>原价</translation>
    </message>
    <message>
        <source>back cash money</source>
        <translation>退现金</translation>
    </message>
    <message>
        <source>back deduct pay money</source>
        <translation>抵扣欠款</translation>
    </message>
    <message>
        <source>structure info</source>
        <translation>结构信息</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>customer tel</source>
        <translation>客户电话</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>sendoutno before back</source>
        <translation>退货前发货单号</translation>
    </message>
    <message>
        <source>sendoutno after back</source>
        <translation>退货后发货单号</translation>
    </message>
    <message>
        <source>goodsno apart from</source>
        <translation>拆分自商品编号</translation>
    </message>
    <message>
        <source>goodsno merge to</source>
        <translation>合并到商品编号</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
</context>
<context>
    <name>KVSofaBackGoodsListForSendoutDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Goods List:</source>
        <translation>商品列表:</translation>
    </message>
    <message>
        <source>input customer name or pinyin or tel or style name or pinyin to query</source>
        <translation>输入客户名称、拼音、电话或款式名称、拼音查询</translation>
    </message>
    <message>
        <source>refresh back goods list.</source>
        <translation>刷新商品列表。</translation>
    </message>
    <message>
        <source>show Disable Back Goods</source>
        <translation>显示不可用商品</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>goods in time</source>
        <translation>入库时间</translation>
    </message>
    <message>
        <source>goods no</source>
        <translation>商品编号</translation>
    </message>
    <message>
        <source>goods type name</source>
        <translation>商品类型名称</translation>
    </message>
    <message>
        <source>goods name</source>
        <translation>商品名称</translation>
    </message>
    <message>
        <source>sofa princess direction</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>sofa width</source>
        <translation>沙发宽度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>沙发深度</translation>
    </message>
    <message>
        <source>goods number</source>
        <translation>商品数量</translation>
    </message>
    <message>
        <source>sell price</source>
        <translation>售价</translation>
    </message>
    <message>
        <source>structure info</source>
        <translation>结构信息</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>customer tel</source>
        <translation>客户电话</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>sendoutno after in</source>
        <translation>入库后发货单号</translation>
    </message>
    <message>
        <source>goodsno apart from</source>
        <translation>拆分自商品编号</translation>
    </message>
    <message>
        <source>goodsno merge to</source>
        <translation>合并到商品编号</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerStyleRecentSendListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>show customer recent 50 sendout record.</source>
        <translation>显示客户%1最近50条发货记录。</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>sendout no</source>
        <translation>发货单号</translation>
    </message>
    <message>
        <source>goods type name</source>
        <translation>商品类型名称</translation>
    </message>
    <message>
        <source>goods name</source>
        <translation>商品名称</translation>
    </message>
    <message>
        <source>sofa princess direction</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>number</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>one price</source>
        <translation>单价</translation>
    </message>
    <message>
        <source>prices</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
</context>
<context>
    <name>KVSofaSelectGoodsDialog</name>
    <message>
        <source>Select Goods Dialog</source>
        <translation>选择商品</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KVSofaSendOutDetailListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>SendOut Detail List:</source>
        <translation>发货明细列表:</translation>
    </message>
    <message>
        <source>Add Sendout Detail</source>
        <translation>添加发货明细</translation>
    </message>
    <message>
        <source>Edit Sendout  Detail</source>
        <translation>编辑发货明细</translation>
    </message>
    <message>
        <source>Delete Sendout  Detail</source>
        <translation>删除发货明细</translation>
    </message>
    <message>
        <source>Back Goods</source>
        <translation>退货</translation>
    </message>
    <message>
        <source>Refresh Sendout Detail List</source>
        <translation>刷新发货明细列表</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>sendout no</source>
        <translation>发货单号</translation>
    </message>
    <message>
        <source>goods type name</source>
        <translation>商品类型名称</translation>
    </message>
    <message>
        <source>goods name</source>
        <translation>商品名称</translation>
    </message>
    <message>
        <source>sofa princess direction</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>sofa width</source>
        <translation>沙发宽度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>沙发深度</translation>
    </message>
    <message>
        <source>number</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>one price</source>
        <translation>单价</translation>
    </message>
    <message>
        <source>prices</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>package number</source>
        <translation>包装件数</translation>
    </message>
    <message>
        <source>back time</source>
        <translation>退货时间</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>success add sendout detail.continue add?</source>
        <translation>添加发货明细成功,继续添加吗?</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>cannot delete sendout detail because of goods has send out.</source>
        <translation>商品已经发出,不能删除发货明细。</translation>
    </message>
    <message>
        <source>are you sure delete sendout detail goods name:%1?</source>
        <translation>确定删除发货明细吗?商品名称:%1</translation>
    </message>
    <message>
        <source>open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>add sendout detail</source>
        <translation>添加发货明细</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>KVSofaSendOutExpressNODialog</name>
    <message>
        <source>SendOut Express Info</source>
        <translation>发货快递信息</translation>
    </message>
    <message>
        <source>Sendout With ExpressNO will enter Prepare Recv Money State</source>
        <translation>填写快递单号发货后,发货单进入待收款状态</translation>
    </message>
    <message>
        <source>Sendout Express SendTime:</source>
        <translation>快递发货时间:</translation>
    </message>
    <message>
        <source>Input Sendout Express NO below:</source>
        <translation>请在下面输入快递单号:</translation>
    </message>
    <message>
        <source>Attention Check Express Time</source>
        <translation>注意核对发货时间</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Input Express No.</source>
        <translation>请输入快递单号。</translation>
    </message>
    <message>
        <source>Cannot sendout sendout.may be have none detail.</source>
        <translation>无法发货,可能没有发货明细。</translation>
    </message>
</context>
<context>
    <name>KVSofaSendOutNewDetailDialog</name>
    <message>
        <source>New SendOut Detail</source>
        <translation>新建发货明细</translation>
    </message>
    <message>
        <source>Only Remark Can Be Modified when sendout has done.</source>
        <translation>发货单发出后只能修改备注。</translation>
    </message>
    <message>
        <source>SendOut No:</source>
        <translation>发货单号:</translation>
    </message>
    <message>
        <source>Current Customer:</source>
        <translation>当前客户:</translation>
    </message>
    <message>
        <source>System Order:</source>
        <translation>系统订单:</translation>
    </message>
    <message>
        <source>goods</source>
        <translation>商品</translation>
    </message>
    <message>
        <source>Show All Customer Order</source>
        <translation>显示所有客户的订单</translation>
    </message>
    <message>
        <source>Back Goods:</source>
        <translation>退货商品:</translation>
    </message>
    <message>
        <source>Goods Type Name:</source>
        <translation>商品类型名称:</translation>
    </message>
    <message>
        <source>Goods Name or Size:</source>
        <translation>商品名称或尺寸:</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>数量:</translation>
    </message>
    <message>
        <source>One Price:</source>
        <translation>单价:</translation>
    </message>
    <message>
        <source>yuan</source>
        <translation>元</translation>
    </message>
    <message>
        <source>Prices:</source>
        <translation>金额:</translation>
    </message>
    <message>
        <source>Package Number:</source>
        <translation>包装件数:</translation>
    </message>
    <message>
        <source>Package Jian</source>
        <translation>件</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注:</translation>
    </message>
    <message>
        <source>Remark less than 50 characters</source>
        <translation>备注不超过50个字符</translation>
    </message>
    <message>
        <source>Save SendOut Detail</source>
        <translation>保存发货明细</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Goods Type Name less than 20 characters</source>
        <translation>商品类型名称不超过20个字符</translation>
    </message>
    <message>
        <source>Goods Name less than 50 characters</source>
        <translation>商品名称不超过50个字符</translation>
    </message>
    <message>
        <source>Edit SendOut Detail</source>
        <translation>编辑发货明细</translation>
    </message>
    <message>
        <source>%1,Sofa Width:%2,Sofa Deepth:%3</source>
        <translation>%1,沙发宽:%2,沙发深:%3</translation>
    </message>
    <message>
        <source>Goods Type Name cannot empty.</source>
        <translation>商品类型名称不能为空。</translation>
    </message>
    <message>
        <source>Goods Name cannot empty.</source>
        <translation>商品名称不能为空。</translation>
    </message>
    <message>
        <source>Goods Number cannot zero.</source>
        <translation>商品数量不能为零。</translation>
    </message>
    <message>
        <source>Goods One Price cannot zero.</source>
        <translation>商品单价不能为零。</translation>
    </message>
    <message>
        <source>Goods Prices cannot zero.</source>
        <translation>商品金额不能为零。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>package number is zero.continue?</source>
        <translation>包装件数为零,继续吗?</translation>
    </message>
    <message>
        <source>not select a order detail or a back goods detail.continue?</source>
        <translation>没有选择订单商品或退货商品,继续吗?</translation>
    </message>
    <message>
        <source>Current goods has been sendout.</source>
        <translation>当前商品已经发出。</translation>
    </message>
    <message>
        <source>the sendout detail does not exist any more.</source>
        <translation>该发货明细已不存在。</translation>
    </message>
    <message>
        <source>manage goods type names</source>
        <translation>管理商品类型名称</translation>
    </message>
    <message>
        <source>the sendout has been sent out; only remark and package number can be changed.</source>
        <translation>该发货单已经发出，只能修改备注和包装件数。</translation>
    </message>
</context>
<context>
    <name>KVSofaSendOutNewEditDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Sendout Info</source>
        <translation>发货单信息</translation>
    </message>
    <message>
        <source>Sendout No:</source>
        <translation>发货单号:</translation>
    </message>
    <message>
        <source>Customer:</source>
        <translation>客户：</translation>
    </message>
    <message>
        <source>Express No:</source>
        <translation>快递单号:</translation>
    </message>
    <message>
        <source>Recv Address:</source>
        <translation>收货地址:</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注:</translation>
    </message>
    <message>
        <source>less than 50 characters</source>
        <translation>不超过50个字符</translation>
    </message>
    <message>
        <source>SendOut Prices:</source>
        <translation>发货金额:</translation>
    </message>
    <message>
        <source>Received Money:</source>
        <translation>已收金额:</translation>
    </message>
    <message>
        <source>Money Left:</source>
        <translation>欠款金额:</translation>
    </message>
    <message>
        <source>Send Out Goods</source>
        <translation>发货</translation>
    </message>
    <message>
        <source>Receive Left Money</source>
        <translation>收取欠款</translation>
    </message>
    <message>
        <source>Save Print</source>
        <translation>保存并打印</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>edit sendout</source>
        <translation>编辑发货单</translation>
    </message>
    <message>
        <source>new sendout</source>
        <translation>新建发货单</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>current customer exist unsend sendout.cannot seleted.</source>
        <translation>当前客户存在未发出的发货单,不能选择。</translation>
    </message>
    <message>
        <source>you must select a customer.</source>
        <translation>必须选择一个客户。</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有权限执行此操作。</translation>
    </message>
    <message>
        <source>the sendout has been sent out; its customer cannot be changed.</source>
        <translation>该发货单已经发出，不能更换客户。</translation>
    </message>
    <message>
        <source>the sendout or its customer does not exist any more.</source>
        <translation>该发货单或其客户已不存在。</translation>
    </message>
    <message>
        <source>the sendout is not waiting for payment.</source>
        <translation>该发货单不在待收款状态。</translation>
    </message>
</context>
<context>
    <name>KVSofaSendOutsListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>system sendouts list:</source>
        <translation>系统发货单列表:</translation>
    </message>
    <message>
        <source>input customer or style pinyin to query</source>
        <translation>输入客户或款式拼音查询</translation>
    </message>
    <message>
        <source>refresh sendout list.</source>
        <translation>刷新发货单列表。</translation>
    </message>
    <message>
        <source>Uncompleted</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>Prepare Send</source>
        <translation>待发货</translation>
    </message>
    <message>
        <source>Prepare Recv Money</source>
        <translation>待收款</translation>
    </message>
    <message>
        <source>Part Recv Money</source>
        <translation>部分收款</translation>
    </message>
    <message>
        <source>All Complete</source>
        <translation>全部完成</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>New SendOut</source>
        <translation>新建发货单</translation>
    </message>
    <message>
        <source>Edit SendOut</source>
        <translation>编辑发货单</translation>
    </message>
    <message>
        <source>Cancel SendOut</source>
        <translation>取消发货单</translation>
    </message>
    <message>
        <source>Print SendOut</source>
        <translation>打印发货单</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>sendout number</source>
        <translation>发货单号</translation>
    </message>
    <message>
        <source>state name</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>sendout amount</source>
        <translation>发货金额</translation>
    </message>
    <message>
        <source>receive money</source>
        <translation>已收金额</translation>
    </message>
    <message>
        <source>sendout money free</source>
        <translation>优惠金额</translation>
    </message>
    <message>
        <source>money left</source>
        <translation>欠款金额</translation>
    </message>
    <message>
        <source>express send time</source>
        <translation>快递发货时间</translation>
    </message>
    <message>
        <source>repress no</source>
        <translation>快递单号</translation>
    </message>
    <message>
        <source>sendout time</source>
        <translation>发货单时间</translation>
    </message>
    <message>
        <source>print count</source>
        <translation>打印次数</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>recv address</source>
        <translation>收货地址</translation>
    </message>
    <message>
        <source>Prepare Send(%1)</source>
        <translation>待发货(%1)</translation>
    </message>
    <message>
        <source>Prepare Recv Money(%1)</source>
        <translation>待收款(%1)</translation>
    </message>
    <message>
        <source>Part Recv Money(%1)</source>
        <translation>部分收款(%1)</translation>
    </message>
    <message>
        <source>All Complete(%1)</source>
        <translation>全部完成(%1)</translation>
    </message>
    <message>
        <source>Canceled(%1)</source>
        <translation>已取消(%1)</translation>
    </message>
    <message>
        <source>Uncompleted(%1)</source>
        <translation>未完成(%1)</translation>
    </message>
    <message>
        <source>cannot cancel sendout because has send out.</source>
        <translation>发货单已经发出,不能取消。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>cancel sendout will cancel sendout detail related order detail or goodsback detail.are you sure cancel sendout. sendout No:%1?</source>
        <translation>取消发货单将释放发货明细占用的订单商品或退货商品。确定取消发货单吗?发货单号:%1</translation>
    </message>
    <message>
        <source>open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>print...</source>
        <translation>打印...</translation>
    </message>
    <message>
        <source>send out sendout...</source>
        <translation>发货...</translation>
    </message>
    <message>
        <source>receive sendout money...</source>
        <translation>发货单收款...</translation>
    </message>
    <message>
        <source>cancel sendout...</source>
        <translation>取消发货单...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>KVSofaSendOutsManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>KVSofaSendoutRecvMoneyDialog</name>
    <message>
        <source>Receive Sendout Money</source>
        <translation>发货单收款</translation>
    </message>
    <message>
        <source>Sendout NO:</source>
        <translation>发货单号:</translation>
    </message>
    <message>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <source>Sendout Prices:</source>
        <translation>发货金额:</translation>
    </message>
    <message>
        <source>Received Money:</source>
        <translation>已收金额:</translation>
    </message>
    <message>
        <source>Money Left:</source>
        <translation>欠款金额:</translation>
    </message>
    <message>
        <source>Has Free Money:</source>
        <translation>已优惠金额:</translation>
    </message>
    <message>
        <source>Receive Money This Time:</source>
        <translation>本次收款:</translation>
    </message>
    <message>
        <source>This Free Money:</source>
        <translation>本次优惠:</translation>
    </message>
    <message>
        <source>Left Money Free</source>
        <translation>余款优惠</translation>
    </message>
    <message>
        <source>Receive Money Type:</source>
        <translation>收款方式:</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注:</translation>
    </message>
    <message>
        <source>Remark less than 20 characters</source>
        <translation>备注不超过20个字符</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>current customer none advance money left.</source>
        <translation>当前客户没有预付款余额。</translation>
    </message>
    <message>
        <source>current customer advance money left:%1</source>
        <translation>当前客户预付款余额:%1</translation>
    </message>
    <message>
        <source>Customer %1 today recv money total:%2,big:%3</source>
        <translation>客户%1今日收款合计:%2,大写:%3</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>receive money value cannot zero.</source>
        <translation>收款金额不能为零。</translation>
    </message>
    <message>
        <source>check receive money type please.</source>
        <translation>请选择收款方式。</translation>
    </message>
    <message>
        <source>customer current advance money is %1 yuan.less than %2yuan</source>
        <translation>客户当前预付款为%1元,少于%2元</translation>
    </message>
    <message>
        <source>Error! Free money add Recv Money large than Left money.</source>
        <translation>错误!优惠金额加收款金额大于欠款金额。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure add recv money?</source>
        <translation>确定添加收款吗?</translation>
    </message>
    <message>
        <source>the sendout is not waiting for payment any more.</source>
        <translation>该发货单已不在待收款状态。</translation>
    </message>
    <message>
        <source>auto deduct from sendout recv money,sendoutno:%1</source>
        <translation>发货单收款自动扣除,发货单号:%1</translation>
    </message>
    <message>
        <source>receive all the money left</source>
        <translation>收取全部余款</translation>
    </message>
</context>
<context>
    <name>KVSofaStdGoodsNamesDialog</name>
    <message>
        <source>Common Goods Name:</source>
        <translation>常用商品名称:</translation>
    </message>
    <message>
        <source>Common Goods Name List:</source>
        <translation>常用商品名称列表:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>common goods name cannot more than 100.</source>
        <translation>常用商品名称不能超过100个。</translation>
    </message>
    <message>
        <source>failed to add common goods name.maybe name duplicate.</source>
        <translation>添加常用商品名称失败,可能名称重复。</translation>
    </message>
    <message>
        <source>cannot delete system common goods name.</source>
        <translation>不能删除系统常用商品名称。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure delete common goods name %1 ?</source>
        <translation>确定删除常用商品名称%1吗?</translation>
    </message>
</context>
<context>
    <name>KVSofaAccountTypeManagerDialog</name>
    <message>
        <source>Account type management</source>
        <translation>账务类型管理</translation>
    </message>
    <message>
        <source>system account type:</source>
        <translation>系统账务类型：</translation>
    </message>
    <message>
        <source>type name:</source>
        <translation>类型名称：</translation>
    </message>
    <message>
        <source>type remark:</source>
        <translation>类型备注：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>new root type</source>
        <translation>新建顶级类型</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>KVSofaAddAccountDialog</name>
    <message>
        <source>Add Account</source>
        <translation>记账</translation>
    </message>
    <message>
        <source>Account Type:</source>
        <translation>账务类型：</translation>
    </message>
    <message>
        <source>Account Amount:</source>
        <translation>金额（元）：</translation>
    </message>
    <message>
        <source>Account User:</source>
        <translation>记账人：</translation>
    </message>
    <message>
        <source>Account Time:</source>
        <translation>记账时间：</translation>
    </message>
    <message>
        <source>Account Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>last 20times account list:</source>
        <translation>最近20笔账务：</translation>
    </message>
    <message>
        <source>id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>type name</source>
        <translation>类型名称</translation>
    </message>
    <message>
        <source>amount</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>stateid</source>
        <translation>状态编号</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>select account type please.</source>
        <translation>请选择账务类型。</translation>
    </message>
    <message>
        <source>input account amount please.</source>
        <translation>请输入金额。</translation>
    </message>
    <message>
        <source>add account, account time: %1 amount :%2</source>
        <translation>记账，记账时间：%1 金额：%2元</translation>
    </message>
    <message>
        <source>restore account</source>
        <translation>恢复该笔账务</translation>
    </message>
    <message>
        <source>cancel account</source>
        <translation>作废该笔账务</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure cancel this account?</source>
        <translation>确定作废这笔账务吗？</translation>
    </message>
    <message>
        <source>cancel account, account time: %1 amount :%2</source>
        <translation>作废账务，记账时间：%1 金额：%2元</translation>
    </message>
    <message>
        <source>restore account, account time: %1 amount :%2</source>
        <translation>恢复账务，记账时间：%1 金额：%2元</translation>
    </message>
</context>
<context>
    <name>KVSofaNewPurchaseDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Purchase Time:</source>
        <translation>进货时间：</translation>
    </message>
    <message>
        <source>Supplier Name:</source>
        <translation>供应商：</translation>
    </message>
    <message>
        <source>Purchase Type:</source>
        <translation>采购类型：</translation>
    </message>
    <message>
        <source>RecvGoodsNO:</source>
        <translation>收货单号：</translation>
    </message>
    <message>
        <source>Recv Goods NO less than 50 characters</source>
        <translation>收货单号，不超过50个字符</translation>
    </message>
    <message>
        <source>Purchase Amount:</source>
        <translation>进货金额：</translation>
    </message>
    <message>
        <source>Payment State:</source>
        <translation>付款状态：</translation>
    </message>
    <message>
        <source>Payment Finished</source>
        <translation>已付款</translation>
    </message>
    <message>
        <source>Not Payment</source>
        <translation>未付款</translation>
    </message>
    <message>
        <source>Payment Type:</source>
        <translation>付款方式：</translation>
    </message>
    <message>
        <source>Purchase Remark</source>
        <translation>进货备注</translation>
    </message>
    <message>
        <source>Add Purchase</source>
        <translation>添加进货</translation>
    </message>
    <message>
        <source>cannot add purchase,you should select a supplier.</source>
        <translation>无法添加进货，请先选择供应商。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>select purchase type please.</source>
        <translation>请选择采购类型。</translation>
    </message>
    <message>
        <source>input purchase amount please.</source>
        <translation>请输入进货金额。</translation>
    </message>
    <message>
        <source>select payment state please.</source>
        <translation>请选择付款状态。</translation>
    </message>
    <message>
        <source>select payment type please.</source>
        <translation>请选择付款方式。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>purchase cannot be modified.are you sure add purchase?</source>
        <translation>进货记录添加后不能修改，确定添加吗？</translation>
    </message>
</context>
<context>
    <name>KVSofaPurchaseAccountListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Purchase List:</source>
        <translation>进货列表：</translation>
    </message>
    <message>
        <source>input supplier name or pinyin or tel to query</source>
        <translation>输入供应商名称、拼音首字母或电话查询</translation>
    </message>
    <message>
        <source>Supplier:</source>
        <translation>供应商：</translation>
    </message>
    <message>
        <source>refresh purchase list.</source>
        <translation>刷新进货列表。</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>purchase pay time</source>
        <translation>进货/付款时间</translation>
    </message>
    <message>
        <source>supplier name</source>
        <translation>供应商</translation>
    </message>
    <message>
        <source>purchase amount</source>
        <translation>进货金额</translation>
    </message>
    <message>
        <source>payment amount</source>
        <translation>付款金额</translation>
    </message>
    <message>
        <source>total money left</source>
        <translation>累计欠款</translation>
    </message>
    <message>
        <source>payment type</source>
        <translation>付款方式</translation>
    </message>
    <message>
        <source>goods info</source>
        <translation>货物信息</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>supplier tel</source>
        <translation>供应商电话</translation>
    </message>
    <message>
        <source>purchase type</source>
        <translation>采购类型</translation>
    </message>
    <message>
        <source>purchase type remark</source>
        <translation>采购类型备注</translation>
    </message>
</context>
<context>
    <name>KVSofaPurchaseManagementDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>KVSofaPurchasePaymentDialog</name>
    <message>
        <source>New Purchase Payment</source>
        <translation>新建供应商付款</translation>
    </message>
    <message>
        <source>Payment Time:</source>
        <translation>付款时间：</translation>
    </message>
    <message>
        <source>Supplier Name:</source>
        <translation>供应商：</translation>
    </message>
    <message>
        <source>Payment Amount:</source>
        <translation>付款金额：</translation>
    </message>
    <message>
        <source>Payment Type:</source>
        <translation>付款方式：</translation>
    </message>
    <message>
        <source>Payment Remark:</source>
        <translation>付款备注：</translation>
    </message>
    <message>
        <source>Add Payment</source>
        <translation>添加付款</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>current supplier money left:%1yuan</source>
        <translation>当前欠供应商：%1元</translation>
    </message>
    <message>
        <source>cannot add payment,you should select a supplier.</source>
        <translation>无法添加付款，请先选择供应商。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>input payment amount please.</source>
        <translation>请输入付款金额。</translation>
    </message>
    <message>
        <source>select payment type please.</source>
        <translation>请选择付款方式。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>payment cannot be modified.are you sure add payment?</source>
        <translation>付款记录添加后不能修改，确定添加吗？</translation>
    </message>
    <message>
        <source>payment to supplier</source>
        <translation>付款给供应商</translation>
    </message>
    <message>
        <source>payment is more than the money left.current supplier money left:%1yuan</source>
        <translation>付款金额超过欠款，当前欠供应商：%1元</translation>
    </message>
</context>
<context>
    <name>KVSofaPurchaseRemarkDialog</name>
    <message>
        <source>Purchase Remark Dialog</source>
        <translation>进货备注</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>add time:</source>
        <translation>添加时间：</translation>
    </message>
    <message>
        <source>purchase or payment time:</source>
        <translation>进货/付款时间：</translation>
    </message>
    <message>
        <source>supplier name:</source>
        <translation>供应商：</translation>
    </message>
    <message>
        <source>purchase amount:</source>
        <translation>进货金额：</translation>
    </message>
    <message>
        <source>payment amount:</source>
        <translation>付款金额：</translation>
    </message>
    <message>
        <source>total money left:</source>
        <translation>累计欠款：</translation>
    </message>
    <message>
        <source>purchase goods name:</source>
        <translation>货物信息：</translation>
    </message>
    <message>
        <source>purchase type:</source>
        <translation>采购类型：</translation>
    </message>
    <message>
        <source>payment type:</source>
        <translation>付款方式：</translation>
    </message>
</context>
<context>
    <name>KVSofaPurchaseTypeManageDialog</name>
    <message>
        <source>Purchase Management</source>
        <translation>采购类型管理</translation>
    </message>
    <message>
        <source>system purchase type:</source>
        <translation>系统采购类型：</translation>
    </message>
    <message>
        <source>type name:</source>
        <translation>类型名称：</translation>
    </message>
    <message>
        <source>type remark:</source>
        <translation>类型备注：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>new root type</source>
        <translation>新建顶级类型</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>KVSofaSupplierListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>supplier list:</source>
        <translation>供应商列表：</translation>
    </message>
    <message>
        <source>input supplier name or pinyin to query</source>
        <translation>输入供应商名称或拼音首字母查询</translation>
    </message>
    <message>
        <source>refresh supplier list.</source>
        <translation>刷新供应商列表。</translation>
    </message>
    <message>
        <source>show blacklist  supplier</source>
        <translation>显示黑名单供应商</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>supplier number</source>
        <translation>供应商编号</translation>
    </message>
    <message>
        <source>supplier name</source>
        <translation>供应商</translation>
    </message>
    <message>
        <source>telephone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>black list</source>
        <translation>黑名单</translation>
    </message>
</context>
<context>
    <name>KVSofaSupplierManagementDialog</name>
    <message>
        <source>Supplier Management</source>
        <translation>供应商管理</translation>
    </message>
    <message>
        <source>Supplier Info</source>
        <translation>供应商信息</translation>
    </message>
    <message>
        <source>Supplier Auto Number:</source>
        <translation>供应商编号：</translation>
    </message>
    <message>
        <source>Supplier Name:</source>
        <translation>供应商：</translation>
    </message>
    <message>
        <source>less than 10 charaters</source>
        <translation>不超过10个字符</translation>
    </message>
    <message>
        <source>Supplier Tel:</source>
        <translation>供应商电话：</translation>
    </message>
    <message>
        <source>multiple telephones. less than 50 charaters</source>
        <translation>可填多个电话，不超过50个字符</translation>
    </message>
    <message>
        <source>Supplier Address:</source>
        <translation>供应商地址：</translation>
    </message>
    <message>
        <source>less than 100 characters</source>
        <translation>不超过100个字符</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>less than 50 characters</source>
        <translation>不超过50个字符</translation>
    </message>
    <message>
        <source>black list:</source>
        <translation>黑名单：</translation>
    </message>
    <message>
        <source>check this will enter black list</source>
        <translation>勾选后列入黑名单</translation>
    </message>
    <message>
        <source>Add Supplier</source>
        <translation>添加供应商</translation>
    </message>
    <message>
        <source>Save Supplier</source>
        <translation>保存供应商</translation>
    </message>
    <message>
        <source>Delete Supplier</source>
        <translation>删除供应商</translation>
    </message>
    <message>
        <source>xingongyingshang</source>
        <translation>新供应商</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>new supplier exist ,modify new supplier please.</source>
        <translation>已有未修改的新供应商，请先修改该新供应商。</translation>
    </message>
    <message>
        <source>supplier name cannot be empty.</source>
        <translation>供应商名称不能为空。</translation>
    </message>
    <message>
        <source>save supplier failed.maybe supplier name existed in system.</source>
        <translation>保存供应商失败，系统中可能已有同名供应商。</translation>
    </message>
    <message>
        <source>supplier information is using in system.cannot delete.</source>
        <translation>该供应商已有进货或付款记录，不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure to delete supplier &quot;%1&quot;?</source>
        <translation>确定删除供应商“%1”吗？</translation>
    </message>
    <message>
        <source>the supplier was deleted on another workstation.</source>
        <translation>该供应商已在另一台电脑上被删除。</translation>
    </message>
</context>
<context>
    <name>KVSofaTypeManagerBase</name>
    <message>
        <source>type name</source>
        <translation>类型名称</translation>
    </message>
    <message>
        <source>type remark</source>
        <translation>类型备注</translation>
    </message>
    <message>
        <source>id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>newtype</source>
        <translation>新类型</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>type name and remark cannot be empty.</source>
        <translation>类型名称不能为空。</translation>
    </message>
    <message>
        <source>type %1 is using.cannot delete this type.</source>
        <translation>类型%1正在使用，不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure delete type %1?</source>
        <translation>确定删除类型%1吗？</translation>
    </message>
    <message>
        <source>the types were changed on another workstation.please check again.</source>
        <translation>类型已在另一台电脑上被修改，请重新查看。</translation>
    </message>
</context>
<context>
    <name>KVSofaTypePicker</name>
    <message>
        <source>type name</source>
        <translation>类型名称</translation>
    </message>
    <message>
        <source>type remark</source>
        <translation>类型备注</translation>
    </message>
    <message>
        <source>id</source>
        <translation>编号</translation>
    </message>
</context>
<context>
    <name>KVIniNormalConfig</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1 (is the disk full or the folder read-only?). The changed values are not kept.</source>
        <translation>设置无法保存到 %1（磁盘已满或文件夹只读？）。更改的值没有保存。</translation>
    </message>
</context>
<context>
    <name>KVSofaOrderDetailEditDialog</name>
    <message>
        <source>add customer</source>
        <translation>添加客户</translation>
    </message>
    <message>
        <source>Order Detail Edit</source>
        <translation>订单明细</translation>
    </message>
    <message>
        <source>Order Detail NO:</source>
        <translation>明细号：</translation>
    </message>
    <message>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <source>PrincessDirection:</source>
        <translation>贵妃方向：</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>数量：</translation>
    </message>
    <message>
        <source>Set Unit</source>
        <translation>套</translation>
    </message>
    <message>
        <source>If Number More Than 1 ,Systme Will  Slipt to 1.</source>
        <translation>数量大于1时，系统将拆分为多条数量为1的明细。</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Order NO:</source>
        <translation>订单号：</translation>
    </message>
    <message>
        <source>Edit Order Detail</source>
        <translation>编辑订单明细</translation>
    </message>
    <message>
        <source>New Order Detail</source>
        <translation>新建订单明细</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>you must select a customer.</source>
        <translation>请选择客户。</translation>
    </message>
    <message>
        <source>please input sofa order detail number.</source>
        <translation>请输入明细数量。</translation>
    </message>
    <message>
        <source>please select a Pricess Direction color.</source>
        <translation>请选择贵妃方向。</translation>
    </message>
    <message>
        <source>database error:</source>
        <translation>数据库错误：</translation>
    </message>
    <message>
        <source>the order no longer exists, it may have been deleted elsewhere.</source>
        <translation>该订单已不存在，可能已在别处被删除。</translation>
    </message>
    <message>
        <source>no free key for the new lines, please save again.</source>
        <translation>暂时无法为新明细取得编号，请再保存一次。</translation>
    </message>
    <message>
        <source>the order detail no longer exists, it may have been deleted elsewhere.</source>
        <translation>该订单明细已不存在，可能已在别处被删除。</translation>
    </message>
    <message>
        <source>the customer no longer exists, it may have been deleted elsewhere.</source>
        <translation>该客户已不存在，可能已在别处被删除。</translation>
    </message>
</context>
<context>
    <name>KVSofaOrderListDialog</name>
    <message>
        <source>refresh order list.</source>
        <translation>刷新订单列表。</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>system order list:</source>
        <translation>订单列表：</translation>
    </message>
    <message>
        <source>input customer or style pinyin to query</source>
        <translation>输入客户或款式拼音、订单号查询</translation>
    </message>
    <message>
        <source>Editing</source>
        <translation>编辑中</translation>
    </message>
    <message>
        <source>Uncompleted</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>生产中</translation>
    </message>
    <message>
        <source>Part Complete</source>
        <translation>部分完成</translation>
    </message>
    <message>
        <source>All Complete</source>
        <translation>全部完成</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>New Order</source>
        <translation>新建订单</translation>
    </message>
    <message>
        <source>Edit Order</source>
        <translation>编辑订单</translation>
    </message>
    <message>
        <source>Cancel Order</source>
        <translation>取消订单</translation>
    </message>
    <message>
        <source>Print Order</source>
        <translation>打印订单</translation>
    </message>
    <message>
        <source>Delete Order</source>
        <translation>删除订单</translation>
    </message>
    <message>
        <source>Quick Piece Work</source>
        <translation>快速计件</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>order time</source>
        <translation>下单时间</translation>
    </message>
    <message>
        <source>order number</source>
        <translation>订单号</translation>
    </message>
    <message>
        <source>state name</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>order amount</source>
        <translation>订单金额</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Style Name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>Style Color Name</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>WorkNumber</source>
        <translation>工价系数</translation>
    </message>
    <message>
        <source>One Price</source>
        <translation>单价</translation>
    </message>
    <message>
        <source>Sofa Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Sofa Deepth</source>
        <translation>深度</translation>
    </message>
    <message>
        <source>print count</source>
        <translation>打印次数</translation>
    </message>
    <message>
        <source>structure info</source>
        <translation>结构</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>要求</translation>
    </message>
    <message>
        <source>EditingDetail(%1)</source>
        <translation>编辑中(%1)</translation>
    </message>
    <message>
        <source>Processing(%1)</source>
        <translation>生产中(%1)</translation>
    </message>
    <message>
        <source>Part Complete(%1)</source>
        <translation>部分完成(%1)</translation>
    </message>
    <message>
        <source>All Complete(%1)</source>
        <translation>全部完成(%1)</translation>
    </message>
    <message>
        <source>Canceled(%1)</source>
        <translation>已取消(%1)</translation>
    </message>
    <message>
        <source>Uncompleted(%1)</source>
        <translation>未完成(%1)</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>cannot new order.no style or customer.</source>
        <translation>没有款式或客户，不能新建订单。</translation>
    </message>
    <message>
        <source>current user temp orders should be processed first.</source>
        <translation>您的编辑中订单已达上限，请先处理这些订单。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>copy order will copy details and detail work.are you sure copy order. orderNO:%1?</source>
        <translation>复制订单将同时复制明细和计件，确定复制订单 %1 吗？</translation>
    </message>
    <message>
        <source>copy completed.view it from editing or uncompleted orders list.</source>
        <translation>复制完成，可在“编辑中”或“未完成”列表中查看。</translation>
    </message>
    <message>
        <source>cannot cancel order because of detail work has added.</source>
        <translation>该订单已登记计件，不能取消。</translation>
    </message>
    <message>
        <source>are you sure cancel order. orderNO:%1?</source>
        <translation>确定取消订单 %1 吗？</translation>
    </message>
    <message>
        <source>cannot delete order because of detail work has added.</source>
        <translation>只能删除编辑中的订单。</translation>
    </message>
    <message>
        <source>delete operation undo.are you sure delete order. orderNO:%1?</source>
        <translation>删除后不能恢复，确定删除订单 %1 吗？</translation>
    </message>
    <message>
        <source>open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>copy...</source>
        <translation>复制...</translation>
    </message>
    <message>
        <source>quick peice work</source>
        <translation>快速计件</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KVSofaPieceWorkDetailListDialog</name>
    <message>
        <source>clear filter</source>
        <translation>清除筛选</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Show Detail Work Not Related With Salary</source>
        <translation>显示未结算的已分配记录</translation>
    </message>
    <message>
        <source>Show All Uncomplete Order Detail</source>
        <translation>显示全部未完成明细</translation>
    </message>
    <message>
        <source>Filter with order NO:</source>
        <translation>按明细号过滤：</translation>
    </message>
    <message>
        <source>Input Order DetailNo To Filter Record.</source>
        <translation>输入订单明细号过滤记录。</translation>
    </message>
    <message>
        <source>Current Staff:</source>
        <translation>当前员工：</translation>
    </message>
    <message>
        <source>Complete Date:</source>
        <translation>完成日期：</translation>
    </message>
    <message>
        <source>Add Piece Work</source>
        <translation>添加计件</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Reverse Select</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>Clear Selection</source>
        <translation>清除选择</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Important:Staff Piece Work Changed Will Count With Uncompleted Month Salary.</source>
        <translation>注意：计件的变动只计入未结算月份的工资。</translation>
    </message>
    <message>
        <source>order detail time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>order detail no</source>
        <translation>订单明细号</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>princessdirection name</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>sofa length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>sofa deepth</source>
        <translation>深度</translation>
    </message>
    <message>
        <source>worktype name</source>
        <translation>工种</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>worktype price</source>
        <translation>工种工价</translation>
    </message>
    <message>
        <source>work number</source>
        <translation>计件比例</translation>
    </message>
    <message>
        <source>staff price</source>
        <translation>员工工价</translation>
    </message>
    <message>
        <source>order detail remark</source>
        <translation>明细备注</translation>
    </message>
    <message>
        <source>Complete Work Types</source>
        <translation>已完成工种</translation>
    </message>
    <message>
        <source>order detail detail</source>
        <translation>订单详情</translation>
    </message>
    <message>
        <source>%1 rows selected.work number count:%2.work prices:%3</source>
        <translation>已选 %1 行。计件比例合计：%2。工价合计：%3</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Selected Piece work exist overwrite.continue?</source>
        <translation>所选计件中有已分配的记录，将被覆盖。是否继续？</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>the salary of this month has been completed on another workstation meanwhile, the piece work was not assigned.</source>
        <translation>该月工资已在另一台电脑上结算，计件未添加。</translation>
    </message>
</context>
<context>
    <name>KVSofaNewOrderDialog</name>
    <message>
        <source>New Order Dialog</source>
        <translation>新建订单</translation>
    </message>
    <message>
        <source>OrderInfo</source>
        <translation>订单信息</translation>
    </message>
    <message>
        <source>Order No:</source>
        <translation>订单号：</translation>
    </message>
    <message>
        <source>Sofa Style:</source>
        <translation>沙发款式：</translation>
    </message>
    <message>
        <source>Style Color:</source>
        <translation>款式颜色：</translation>
    </message>
    <message>
        <source>color remark less than 20 characters</source>
        <translation>颜色备注，不超过20个字</translation>
    </message>
    <message>
        <source>Sofa Width:</source>
        <translation>沙发宽度：</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>Sofa Deepth or priness len:</source>
        <translation>沙发深度或贵妃长度：</translation>
    </message>
    <message>
        <source>Work Unit Number:</source>
        <translation>工价系数：</translation>
    </message>
    <message>
        <source>Work Price</source>
        <translation>工价调整</translation>
    </message>
    <message>
        <source>OnePrice:</source>
        <translation>单价：</translation>
    </message>
    <message>
        <source>yuan</source>
        <translation>元</translation>
    </message>
    <message>
        <source>Order Amount:</source>
        <translation>订单金额：</translation>
    </message>
    <message>
        <source>Structure Info:</source>
        <translation>结构：</translation>
    </message>
    <message>
        <source>structure info like dan+fei+shuang...,less than 30 chars</source>
        <translation>结构如 单+妃+双...，不超过30个字</translation>
    </message>
    <message>
        <source>Detail:</source>
        <translation>要求：</translation>
    </message>
    <message>
        <source>Send Time:</source>
        <translation>交货日期：</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>less than 50 characters</source>
        <translation>不超过50个字</translation>
    </message>
    <message>
        <source>Save Print</source>
        <translation>保存打印</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save Temp</source>
        <translation>暂存</translation>
    </message>
    <message>
        <source>Order Detail List</source>
        <translation>订单明细</translation>
    </message>
    <message>
        <source>System Style Detail</source>
        <translation>款式资料</translation>
    </message>
    <message>
        <source>edit order</source>
        <translation>编辑订单</translation>
    </message>
    <message>
        <source>Style Has None WorkType.Cannot Selected.</source>
        <translation>该款式没有工序工价，不能选择。</translation>
    </message>
    <message>
        <source>Style Has None Color.Cannot Selected.</source>
        <translation>该款式没有颜色，不能选择。</translation>
    </message>
    <message>
        <source>Style Name is Empty.Cannot Selected.</source>
        <translation>款式名称为空，不能选择。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>style work prices:%1,current work prices:%2</source>
        <translation>款式工价：%1，当前工价：%2</translation>
    </message>
    <message>
        <source>please select a sofa style.</source>
        <translation>请选择沙发款式。</translation>
    </message>
    <message>
        <source>please select a sofa style color.</source>
        <translation>请选择款式颜色。</translation>
    </message>
    <message>
        <source>please input sofa order detail work order number.</source>
        <translation>请输入工价系数。</translation>
    </message>
    <message>
        <source>please input sofa width.</source>
        <translation>请输入沙发宽度。</translation>
    </message>
    <message>
        <source>please input sofa deepth.</source>
        <translation>请输入沙发深度。</translation>
    </message>
    <message>
        <source>sofa one price must more than zero.</source>
        <translation>单价必须大于零。</translation>
    </message>
    <message>
        <source>sofa detail cannot be empty.</source>
        <translation>要求不能为空。</translation>
    </message>
    <message>
        <source>sofa detail list cannot be empty.</source>
        <translation>订单明细不能为空。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>StructureInfo is Empty.are you sure continue?</source>
        <translation>结构为空，确定继续吗？</translation>
    </message>
    <message>
        <source>the order no longer exists, it may have been deleted elsewhere.</source>
        <translation>该订单已不存在，可能已在别处被删除。</translation>
    </message>
    <message>
        <source>Order Detail and Remark lines more than 18.may be cause print page exception.</source>
        <translation>要求和备注超过18行，打印时可能超出页面。</translation>
    </message>
    <message>
        <source>order style info cannot be modified after add detail.are you sure add detail?</source>
        <translation>添加明细后不能再修改订单款式，确定添加明细吗？</translation>
    </message>
</context>
<context>
    <name>KVSofaOrderDetailListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Order Detail List:</source>
        <translation>订单明细：</translation>
    </message>
    <message>
        <source>Add Order Detail</source>
        <translation>添加订单明细</translation>
    </message>
    <message>
        <source>Edit Order Detail</source>
        <translation>编辑订单明细</translation>
    </message>
    <message>
        <source>Delete Order Detail</source>
        <translation>删除订单明细</translation>
    </message>
    <message>
        <source>Refresh Order Detail List</source>
        <translation>刷新订单明细</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Uncompleted</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>Completed Part</source>
        <translation>部分完成</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Completed More</source>
        <translation>超额完成</translation>
    </message>
    <message>
        <source>Completed Part More</source>
        <translation>部分超额完成</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>Right Click Show Menu To Display PieceWork</source>
        <translation>右键点击明细可查看计件</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Order NO</source>
        <translation>订单号</translation>
    </message>
    <message>
        <source>Detail NO</source>
        <translation>明细号</translation>
    </message>
    <message>
        <source>Customer Name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>PricessDirect</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Complete State</source>
        <translation>完工状态</translation>
    </message>
    <message>
        <source>Complete Work Types</source>
        <translation>已完工序</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>order has no style.cannot add order detail.</source>
        <translation>订单没有款式，不能添加明细。</translation>
    </message>
    <message>
        <source>cannot delete order detail because of detail work has added.</source>
        <translation>该明细已登记计件，不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure delete order detailNO:%1?detailNO will be updated after delete.</source>
        <translation>确定删除明细 %1 吗？删除后明细号将重新编排。</translation>
    </message>
    <message>
        <source>open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>add detail</source>
        <translation>添加明细</translation>
    </message>
    <message>
        <source>view detail work</source>
        <translation>查看计件</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>KVSofaOrderManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>KVSofaPrintOrder</name>
    <message>
        <source>the print template %1 is missing or empty; nothing was printed.</source>
        <translation>打印模板 %1 不存在或为空，未打印。</translation>
    </message>
    <message>
        <source>the order has no lines; nothing was printed.</source>
        <translation>该订单没有明细，未打印。</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>see require on right </source>
        <translation>见右侧要求 </translation>
    </message>
    <message>
        <source>%1 set</source>
        <translation>%1套</translation>
    </message>
    <message>
        <source>the order has no piecework steps; nothing was printed.</source>
        <translation>该订单没有计件工序，未打印。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>the printer did not take the order print; it was not counted.</source>
        <translation>打印机未接受打印任务，本次打印未计数。</translation>
    </message>
    <message>
        <source>the order was printed, but its PDF copy could not be written to %1.</source>
        <translation>生产单已打印，但其PDF副本无法写入 %1。</translation>
    </message>
</context>
<context>
    <name>KVSofaBorrowDeductListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>borrow deduct list:</source>
        <translation>借支扣款列表：</translation>
    </message>
    <message>
        <source>show has deduct</source>
        <translation>显示已结算</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>time</source>
        <translation>借支日期</translation>
    </message>
    <message>
        <source>deduct time</source>
        <translation>扣款日期</translation>
    </message>
    <message>
        <source>deduct type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>amount</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>deduct month</source>
        <translation>结算月份</translation>
    </message>
    <message>
        <source>operater user</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>cannot delete borrow deduct which has deducted.</source>
        <translation>已随工资结算的借支扣款不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure delete current staff deduct?</source>
        <translation>确定删除当前借支扣款吗？</translation>
    </message>
    <message>
        <source>failed to delete borrow deduct.</source>
        <translation>删除借支扣款失败。</translation>
    </message>
    <message>
        <source>yuan</source>
        <translation>元</translation>
    </message>
    <message>
        <source>,remark:</source>
        <translation>，备注：</translation>
    </message>
</context>
<context>
    <name>KVSofaDeductTypeManagerDialog</name>
    <message>
        <source>Borrow Deduct Type Management</source>
        <translation>借支扣款类型管理</translation>
    </message>
    <message>
        <source>Borrow Deduct Type List:</source>
        <translation>借支扣款类型列表：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>failed to add deduct type.maybe name duplicate.</source>
        <translation>添加借支扣款类型失败，名称可能重复。</translation>
    </message>
    <message>
        <source>cannot delete borrow deduct type because of using.</source>
        <translation>该借支扣款类型已被使用，不能删除。</translation>
    </message>
    <message>
        <source>cannot delete system borrow deduct type.</source>
        <translation>系统借支扣款类型不能删除。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure delete deduct type %1 ?</source>
        <translation>确定删除借支扣款类型 %1 吗？</translation>
    </message>
</context>
<context>
    <name>KVSofaSalaryManagerDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Salary Months</source>
        <translation>工资月份</translation>
    </message>
    <message>
        <source>Regenerate Month Salary</source>
        <translation>重新生成月工资</translation>
    </message>
    <message>
        <source>Complete Month Salary</source>
        <translation>结算本月工资</translation>
    </message>
    <message>
        <source>GenerateCurSalary</source>
        <translation>生成本月工资</translation>
    </message>
    <message>
        <source>Last 24 Salary Months List:</source>
        <translation>最近 24 个工资月份：</translation>
    </message>
    <message>
        <source>staff month salary</source>
        <translation>员工月工资</translation>
    </message>
    <message>
        <source>staff name:</source>
        <translation>员工姓名：</translation>
    </message>
    <message>
        <source>Salary Month:</source>
        <translation>工资月份：</translation>
    </message>
    <message>
        <source>Salary min:</source>
        <translation>保底工资：</translation>
    </message>
    <message>
        <source>WorkerDays:</source>
        <translation>出勤天数：</translation>
    </message>
    <message>
        <source>OverHours:</source>
        <translation>加班小时：</translation>
    </message>
    <message>
        <source>bonus salary:</source>
        <translation>奖金：</translation>
    </message>
    <message>
        <source>else add:</source>
        <translation>其他增加：</translation>
    </message>
    <message>
        <source>base salary will:</source>
        <translation>应得底薪：</translation>
    </message>
    <message>
        <source>allowance salary will:</source>
        <translation>应得补贴：</translation>
    </message>
    <message>
        <source>piece salary:</source>
        <translation>计件工资：</translation>
    </message>
    <message>
        <source>Show Salary Piece Work Detail</source>
        <translation>查看工资的计件明细</translation>
    </message>
    <message>
        <source>over salary:</source>
        <translation>加班工资：</translation>
    </message>
    <message>
        <source>food fee:</source>
        <translation>伙食费：</translation>
    </message>
    <message>
        <source>borrow deduct:</source>
        <translation>借支扣款：</translation>
    </message>
    <message>
        <source>Show Staff Borrow Deduct Detail</source>
        <translation>查看员工借支扣款明细</translation>
    </message>
    <message>
        <source>month salary count:</source>
        <translation>应发工资：</translation>
    </message>
    <message>
        <source>month salary send:</source>
        <translation>实发工资：</translation>
    </message>
    <message>
        <source>salary remark:</source>
        <translation>工资备注：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>month salary List:</source>
        <translation>月工资列表：</translation>
    </message>
    <message>
        <source>Print month salary</source>
        <translation>打印工资条</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>complete</source>
        <translation>已结算</translation>
    </message>
    <message>
        <source>uncomplete</source>
        <translation>未结算</translation>
    </message>
    <message>
        <source>salary month</source>
        <translation>工资月份</translation>
    </message>
    <message>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <source>complete state</source>
        <translation>结算状态</translation>
    </message>
    <message>
        <source>complete time</source>
        <translation>结算时间</translation>
    </message>
    <message>
        <source>Month ID</source>
        <translation>月份ID</translation>
    </message>
    <message>
        <source>staff ID</source>
        <translation>员工ID</translation>
    </message>
    <message>
        <source>month name</source>
        <translation>月份</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>work days</source>
        <translation>出勤天数</translation>
    </message>
    <message>
        <source>over hours</source>
        <translation>加班小时</translation>
    </message>
    <message>
        <source>salary bouns</source>
        <translation>奖金</translation>
    </message>
    <message>
        <source>salary else add</source>
        <translation>其他增加</translation>
    </message>
    <message>
        <source>salary min</source>
        <translation>保底工资</translation>
    </message>
    <message>
        <source>salary base</source>
        <translation>底薪</translation>
    </message>
    <message>
        <source>salary allowance</source>
        <translation>补贴</translation>
    </message>
    <message>
        <source>salary pieces</source>
        <translation>计件工资</translation>
    </message>
    <message>
        <source>salary over hours</source>
        <translation>加班工资</translation>
    </message>
    <message>
        <source>salary food fee</source>
        <translation>伙食费</translation>
    </message>
    <message>
        <source>borrow deduct</source>
        <translation>借支扣款</translation>
    </message>
    <message>
        <source>salary count</source>
        <translation>应发工资</translation>
    </message>
    <message>
        <source>salary send</source>
        <translation>实发工资</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>salary complete time</source>
        <translation>结算时间</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>complete salary</source>
        <translation>结算工资</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>complete salary cannot undo.are you sure complete staff %1 month %2 salary?</source>
        <translation>工资结算后不能撤销。确定结算员工 %1 在 %2 月的工资吗？</translation>
    </message>
    <message>
        <source>complete month salary %1 will not editable any more.are you sure complete this month salary?</source>
        <translation>结算 %1 月工资后将不能再修改。确定结算本月工资吗？</translation>
    </message>
    <message>
        <source>regenerate month salary will lost current month salary data.</source>
        <translation>重新生成月工资将丢失本月已录入的工资数据。</translation>
    </message>
    <message>
        <source>Staff Month Salary Borrow Deduct View</source>
        <translation>员工月工资借支扣款查看</translation>
    </message>
    <message>
        <source>refresh month salary list.</source>
        <translation>刷新月工资列表。</translation>
    </message>
    <message>
        <source>the salary of this staff has been completed or deleted elsewhere, it was not saved.</source>
        <translation>该员工本月工资已在别处结算或删除，未能保存。</translation>
    </message>
</context>
<context>
    <name>KVSofaStaffManagerDialog</name>
    <message>
        <source>staff management</source>
        <translation>员工管理</translation>
    </message>
    <message>
        <source>staff base information</source>
        <translation>员工基本信息</translation>
    </message>
    <message>
        <source>staff name:</source>
        <translation>员工姓名：</translation>
    </message>
    <message>
        <source>less than 10 charaters</source>
        <translation>不超过10个字符</translation>
    </message>
    <message>
        <source>worker number:</source>
        <translation>工号：</translation>
    </message>
    <message>
        <source>staff sex:</source>
        <translation>性别：</translation>
    </message>
    <message>
        <source>id number:</source>
        <translation>身份证号：</translation>
    </message>
    <message>
        <source>less than 18 charaters</source>
        <translation>不超过 18 个字符</translation>
    </message>
    <message>
        <source>phone:</source>
        <translation>电话：</translation>
    </message>
    <message>
        <source>less than 40 charaters</source>
        <translation>不超过 40 个字符</translation>
    </message>
    <message>
        <source>address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>less than 50 charaters</source>
        <translation>不超过 50 个字符</translation>
    </message>
    <message>
        <source>in time:</source>
        <translation>入职日期：</translation>
    </message>
    <message>
        <source>offer state:</source>
        <translation>在职状态：</translation>
    </message>
    <message>
        <source>offer on</source>
        <translation>在职</translation>
    </message>
    <message>
        <source>Staff Work Type</source>
        <translation>员工工种</translation>
    </message>
    <message>
        <source>Work Type of Staff:</source>
        <translation>员工工种：</translation>
    </message>
    <message>
        <source>edit staff work type</source>
        <translation>编辑员工工种</translation>
    </message>
    <message>
        <source>staff salary information</source>
        <translation>员工工资信息</translation>
    </message>
    <message>
        <source>salary min:</source>
        <translation>保底工资：</translation>
    </message>
    <message>
        <source>yuan</source>
        <translation>元</translation>
    </message>
    <message>
        <source>salary base:</source>
        <translation>底薪：</translation>
    </message>
    <message>
        <source>batch adjust base salary</source>
        <translation>批量调整底薪</translation>
    </message>
    <message>
        <source>salary allowance:</source>
        <translation>补贴：</translation>
    </message>
    <message>
        <source>salary over hour:</source>
        <translation>加班时薪：</translation>
    </message>
    <message>
        <source>salary food fee:</source>
        <translation>伙食费：</translation>
    </message>
    <message>
        <source>batch adjust salary foodfee</source>
        <translation>批量调整伙食费</translation>
    </message>
    <message>
        <source>new</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>cannot new stafff.staff name with %1 exists in system.</source>
        <translation>不能新建员工：系统中已有名为 %1 的员工。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>currend staff info has been modified,save it?</source>
        <translation>当前员工信息已修改，是否保存？</translation>
    </message>
    <message>
        <source>save staff failed.maybe staff name existed in system.</source>
        <translation>保存员工失败，系统中可能已有同名员工。</translation>
    </message>
    <message>
        <source>Staff Is Using in system . cannot deleted.</source>
        <translation>员工已在系统中使用，不能删除。</translation>
    </message>
    <message>
        <source>are you sure delete staff %1?</source>
        <translation>确定删除员工 %1 吗？</translation>
    </message>
    <message>
        <source>are you sure adjust all base salary to %1 yuan?</source>
        <translation>确定把全部员工的底薪调整为 %1 元吗？</translation>
    </message>
    <message>
        <source> adjust all base salary ok!</source>
        <translation> 全部员工底薪调整成功！</translation>
    </message>
    <message>
        <source>are you sure adjust all foodfee salary to %1 yuan?</source>
        <translation>确定把全部员工的伙食费调整为 %1 元吗？</translation>
    </message>
    <message>
        <source> adjust all foodfee salary ok!</source>
        <translation> 全部员工伙食费调整成功！</translation>
    </message>
    <message>
        <source>the staff no longer exists, it may have been deleted elsewhere.</source>
        <translation>该员工已不存在，可能已在别处被删除。</translation>
    </message>
    <message>
        <source>new staff</source>
        <translation>新员工</translation>
    </message>
</context>
<context>
    <name>KVStaffBorrowDeductDialog</name>
    <message>
        <source>Borrow Deduct Management</source>
        <translation>借支扣款管理</translation>
    </message>
    <message>
        <source>staff info</source>
        <translation>员工信息</translation>
    </message>
    <message>
        <source>borrow deduct management</source>
        <translation>借支扣款登记</translation>
    </message>
    <message>
        <source>borrow type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>borrow amount:</source>
        <translation>金额：</translation>
    </message>
    <message>
        <source>borrow time:</source>
        <translation>借支日期：</translation>
    </message>
    <message>
        <source>Deduct Time:</source>
        <translation>扣款日期：</translation>
    </message>
    <message>
        <source>borrow remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Add borrow Deduct</source>
        <translation>添加借支扣款</translation>
    </message>
    <message>
        <source>Important: Borrow Deduct Changed Will Count With Uncompleted Month Salary.</source>
        <translation>注意：借支扣款的变动只计入未结算月份的工资。</translation>
    </message>
    <message>
        <source>staff borrow deduct</source>
        <translation>员工借支扣款</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>select a borrow deduct type please.</source>
        <translation>请选择借支扣款类型。</translation>
    </message>
    <message>
        <source>input borrow deduct amount please.</source>
        <translation>请输入借支扣款金额。</translation>
    </message>
    <message>
        <source>no staff selected.cannot add borrow deduct.</source>
        <translation>未选择员工，不能添加借支扣款。</translation>
    </message>
    <message>
        <source>Borrow Deduct Type Management</source>
        <translation>借支扣款类型管理</translation>
    </message>
    <message>
        <source>the salary of this month has been completed on another workstation meanwhile, the borrow deduct was not added.</source>
        <translation>该月工资已在另一台电脑上结算，借支扣款未添加。</translation>
    </message>
</context>
<context>
    <name>KVSofaAllBackGoodsListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Goods List:</source>
        <translation>商品列表:</translation>
    </message>
    <message>
        <source>input customer name or pinyin or tel or style name or pinyin to query</source>
        <translation>输入客户名称、拼音、电话或款式名称、拼音查询</translation>
    </message>
    <message>
        <source>refresh back goods list.</source>
        <translation>刷新商品列表。</translation>
    </message>
    <message>
        <source>show Disable Back Goods</source>
        <translation>显示不可用商品</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
</context>
<context>
    <name>KVSofaGoodsInfoForMergeSplitDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <source>Sofa Style Name:</source>
        <translation>沙发款式：</translation>
    </message>
    <message>
        <source>Goods NO:</source>
        <translation>商品编号：</translation>
    </message>
    <message>
        <source>Sendout Goods TypeName:</source>
        <translation>商品类型：</translation>
    </message>
    <message>
        <source>Sendout Goods Name:</source>
        <translation>商品名称：</translation>
    </message>
    <message>
        <source>Goods Name less than 50 characters</source>
        <translation>商品名称不超过50个字符</translation>
    </message>
    <message>
        <source>PrincessDirection:</source>
        <translation>贵妃方向：</translation>
    </message>
    <message>
        <source>Sofa Width:</source>
        <translation>沙发宽度：</translation>
    </message>
    <message>
        <source>Sofa Deepth:</source>
        <translation>沙发深度：</translation>
    </message>
    <message>
        <source>Structure Info:</source>
        <translation>结构信息：</translation>
    </message>
    <message>
        <source>structure info like dan+fei+shuang...,less than 30 chars</source>
        <translation>结构信息，如 单+妃+双……，不超过30个字符</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>数量：</translation>
    </message>
    <message>
        <source>Sell Prices:</source>
        <translation>售价：</translation>
    </message>
    <message>
        <source>Goods Time:</source>
        <translation>入库时间：</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>please select a Pricess Direction color.</source>
        <translation>请选择贵妃方向。</translation>
    </message>
    <message>
        <source>Input Goods Prices Please.</source>
        <translation>请输入商品价格。</translation>
    </message>
    <message>
        <source>Input Structure Information Please.</source>
        <translation>请输入结构信息。</translation>
    </message>
</context>
<context>
    <name>KVSofaMergeGoodsDialog</name>
    <message>
        <source>Merge Goods Dialog</source>
        <translation>合并商品</translation>
    </message>
    <message>
        <source>Select Merge Target Goods:</source>
        <translation>选择要合并的目标商品：</translation>
    </message>
    <message>
        <source>Merge Goods</source>
        <translation>合并商品</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Old goods info 1</source>
        <translation>原商品信息 1</translation>
    </message>
    <message>
        <source>Old goods info 2</source>
        <translation>原商品信息 2</translation>
    </message>
    <message>
        <source>Target goods info To Merge</source>
        <translation>合并后的商品信息</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Select Target Goods Before Merge.</source>
        <translation>请先选择要合并的目标商品。</translation>
    </message>
    <message>
        <source>Save Merge Goods Failed Because Goods is Disabled.</source>
        <translation>合并商品失败：商品已不可用。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure merge this Goods?</source>
        <translation>确定要合并这些商品吗？</translation>
    </message>
    <message>
        <source>[Has Been Merged.]</source>
        <translation>[已合并]</translation>
    </message>
    <message>
        <source>Save Merge Goods Failed.</source>
        <translation>合并商品失败。</translation>
    </message>
</context>
<context>
    <name>KVSofaNewBackGoodsDialog</name>
    <message>
        <source>New Back Goods</source>
        <translation>新增退货</translation>
    </message>
    <message>
        <source>Important: goods back will not undo.</source>
        <translation>重要：退货后不能撤销。</translation>
    </message>
    <message>
        <source>Sendout NO:</source>
        <translation>发货单号：</translation>
    </message>
    <message>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <source>Sofa Style Name:</source>
        <translation>沙发款式：</translation>
    </message>
    <message>
        <source>Goods Info BG:</source>
        <translation>原商品信息：</translation>
    </message>
    <message>
        <source>Sendout Goods TypeName:</source>
        <translation>商品类型：</translation>
    </message>
    <message>
        <source>Sendout Goods Name:</source>
        <translation>商品名称：</translation>
    </message>
    <message>
        <source>Goods Name less than 50 characters</source>
        <translation>商品名称不超过50个字符</translation>
    </message>
    <message>
        <source>Goods NO:</source>
        <translation>商品编号：</translation>
    </message>
    <message>
        <source>Structure Info:</source>
        <translation>结构信息：</translation>
    </message>
    <message>
        <source>structure info like dan+fei+shuang...,less than 30 chars</source>
        <translation>结构信息，如 单+妃+双……，不超过30个字符</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>退货数量：</translation>
    </message>
    <message>
        <source>Old Prices:</source>
        <translation>原价：</translation>
    </message>
    <message>
        <source>Back to Customer Money:</source>
        <translation>退还客户现金：</translation>
    </message>
    <message>
        <source>Back receivable money:</source>
        <translation>抵扣应收款：</translation>
    </message>
    <message>
        <source>Back Time:</source>
        <translation>退货时间：</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Customer &quot;%1&quot; Sendout Left Money Pay:%2</source>
        <translation>客户“%1”发货单未付款合计：%2</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>input backgoods number please.</source>
        <translation>请输入退货数量。</translation>
    </message>
    <message>
        <source>input back money or receivable money.</source>
        <translation>请输入退还现金或抵扣应收款。</translation>
    </message>
    <message>
        <source>receivable money and back money cannot more than old prices.</source>
        <translation>抵扣应收款与退还现金之和不能超过原价。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>receivable money and back money sum not same with old prices. continue?</source>
        <translation>抵扣应收款与退还现金之和与原价不同，是否继续？</translation>
    </message>
    <message>
        <source>current customer receivable money cannot more than back money.</source>
        <translation>抵扣应收款不能超过该客户的未付款。</translation>
    </message>
    <message>
        <source>are you sure back goods?</source>
        <translation>确定要退货吗？</translation>
    </message>
    <message>
        <source>receivable money should make manual by receive money dialog.</source>
        <translation>发货单未付款不足以抵扣，请在收款窗口手工处理抵扣。</translation>
    </message>
    <message>
        <source>the sendout detail has been changed by other user, back goods canceled.</source>
        <translation>该发货明细已被其他用户修改，退货已取消。</translation>
    </message>
</context>
<context>
    <name>KVSofaSplitGoodsDialog</name>
    <message>
        <source>Split Goods Dialog</source>
        <translation>拆分商品</translation>
    </message>
    <message>
        <source>Split Goods</source>
        <translation>拆分商品</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>old goods info</source>
        <translation>原商品信息</translation>
    </message>
    <message>
        <source>Split new 1 goods info</source>
        <translation>拆分后商品 1</translation>
    </message>
    <message>
        <source>Split new 2 goods info</source>
        <translation>拆分后商品 2</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure Split this Goods?</source>
        <translation>确定要拆分这件商品吗？</translation>
    </message>
    <message>
        <source>[Has Been Splitted.]</source>
        <translation>[已拆分]</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save Split Goods Failed.</source>
        <translation>拆分商品失败。</translation>
    </message>
</context>
<context>
    <name>KVSofaStockListBase</name>
    <message>
        <source>split...</source>
        <translation>拆分...</translation>
    </message>
    <message>
        <source>merge...</source>
        <translation>合并...</translation>
    </message>
</context>
<context>
    <name>KVSofaPrintSendOut</name>
    <message>
        <source>the print template %1 is missing or damaged; nothing was printed.</source>
        <translation>打印模板%1缺失或已损坏,没有打印。</translation>
    </message>
    <message>
        <source>the sendout has no detail; nothing was printed.</source>
        <translation>发货单没有明细,没有打印。</translation>
    </message>
    <message>
        <source>Package Jian</source>
        <translation>件</translation>
    </message>
    <message>
        <source>Sendout Package Number :%1</source>
        <translation>发货包装件数:%1</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>the printer did not take the sendout print; it was not counted.</source>
        <translation>打印机没有接受发货单打印,本次不计入打印次数。</translation>
    </message>
    <message>
        <source>the sendout was printed, but its PDF copy could not be written to %1.</source>
        <translation>发货单已打印,但其PDF副本无法写入 %1。</translation>
    </message>
</context>
<context>
    <name>KVSofaAccountManageQueryDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Time Start:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>Time End:</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>QuickTime:</source>
        <translation>快速时间：</translation>
    </message>
    <message>
        <source>Account Detail All Query</source>
        <translation>全部账目明细</translation>
    </message>
    <message>
        <source>Account Detail Query</source>
        <translation>账目明细</translation>
    </message>
    <message>
        <source>Account Query</source>
        <translation>账目查询</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>account type name</source>
        <translation>账目类型</translation>
    </message>
    <message>
        <source>account amount count</source>
        <translation>账目金额合计</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>type name</source>
        <translation>类型名称</translation>
    </message>
    <message>
        <source>amount</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
</context>
<context>
    <name>KVSofaCostAccountingQueryDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Time Start:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>Time End:</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>QuickTime:</source>
        <translation>快速时间：</translation>
    </message>
    <message>
        <source>Cost Accounting</source>
        <translation>成本核算</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>cost accounting pie chart</source>
        <translation>成本构成饼图</translation>
    </message>
    <message>
        <source>Profit chart</source>
        <translation>利润图</translation>
    </message>
    <message>
        <source>Profit Compute</source>
        <translation>利润核算</translation>
    </message>
    <message>
        <source>piecework cost</source>
        <translation>计件工资</translation>
    </message>
    <message>
        <source>human else cost</source>
        <translation>其他人工费用</translation>
    </message>
    <message>
        <source>account cost</source>
        <translation>记账开支</translation>
    </message>
    <message>
        <source>purchase cost</source>
        <translation>采购成本</translation>
    </message>
    <message>
        <source>sendout amount count</source>
        <translation>发货金额合计</translation>
    </message>
    <message>
        <source>backgoods amount count</source>
        <translation>退货金额合计</translation>
    </message>
    <message>
        <source>account type name</source>
        <translation>账目类型</translation>
    </message>
    <message>
        <source>account amount</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>profit amount</source>
        <translation>利润</translation>
    </message>
    <message>
        <source>cost amount</source>
        <translation>成本</translation>
    </message>
    <message>
        <source>sendout amount</source>
        <translation>发货金额</translation>
    </message>
    <message>
        <source>back amount</source>
        <translation>退货金额</translation>
    </message>
</context>
<context>
    <name>KVSofaOrderManageQueryDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Time Start:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>Time End:</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>Sofa Style:</source>
        <translation>沙发款式：</translation>
    </message>
    <message>
        <source>Customer:</source>
        <translation>客户：</translation>
    </message>
    <message>
        <source>Staff:</source>
        <translation>员工：</translation>
    </message>
    <message>
        <source>clear the chosen style, customer and staff</source>
        <translation>清除所选的款式、客户和员工</translation>
    </message>
    <message>
        <source>QuickTime:</source>
        <translation>快速时间：</translation>
    </message>
    <message>
        <source>Style Order Ranking</source>
        <translation>款式订单排行</translation>
    </message>
    <message>
        <source>Customer Order Ranking</source>
        <translation>客户订单排行</translation>
    </message>
    <message>
        <source>Piece Work Ranking</source>
        <translation>计件排行</translation>
    </message>
    <message>
        <source>Staff Piece Work</source>
        <translation>员工计件明细</translation>
    </message>
    <message>
        <source>Query Count</source>
        <translation>统计查询</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>style color</source>
        <translation>款式颜色</translation>
    </message>
    <message>
        <source>sofa number</source>
        <translation>沙发数量</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>sofa style name</source>
        <translation>沙发款式</translation>
    </message>
    <message>
        <source>work type</source>
        <translation>工种</translation>
    </message>
    <message>
        <source>staff name</source>
        <translation>员工姓名</translation>
    </message>
    <message>
        <source>piecework count</source>
        <translation>计件次数</translation>
    </message>
    <message>
        <source>complete time</source>
        <translation>完工时间</translation>
    </message>
    <message>
        <source>order no</source>
        <translation>订单号</translation>
    </message>
    <message>
        <source>order detail no</source>
        <translation>订单明细号</translation>
    </message>
    <message>
        <source>princessdirection name</source>
        <translation>贵妃方向</translation>
    </message>
    <message>
        <source>work number</source>
        <translation>计件数量</translation>
    </message>
    <message>
        <source>work price</source>
        <translation>计件工资</translation>
    </message>
    <message>
        <source>piece work salary month</source>
        <translation>工资月份</translation>
    </message>
    <message>
        <source>style width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>style deepth</source>
        <translation>深度</translation>
    </message>
</context>
<context>
    <name>KVSofaPurchaseManageQueryDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Time Start:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>Time End:</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>Supplier:</source>
        <translation>供应商：</translation>
    </message>
    <message>
        <source>clear the chosen supplier</source>
        <translation>清除所选的供应商</translation>
    </message>
    <message>
        <source>QuickTime:</source>
        <translation>快速时间：</translation>
    </message>
    <message>
        <source>Purchase Query Count</source>
        <translation>采购统计</translation>
    </message>
    <message>
        <source>Supplier UnPayment Query</source>
        <translation>供应商欠款查询</translation>
    </message>
    <message>
        <source>Supplier Payment Query</source>
        <translation>供应商付款记录</translation>
    </message>
    <message>
        <source>Supplier Payment Query Count</source>
        <translation>供应商付款统计</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>purchase type name</source>
        <translation>采购类型</translation>
    </message>
    <message>
        <source>purchase amount count</source>
        <translation>采购金额合计</translation>
    </message>
    <message>
        <source>supplier name</source>
        <translation>供应商</translation>
    </message>
    <message>
        <source>payment amount count</source>
        <translation>付款金额合计</translation>
    </message>
    <message>
        <source>payment time</source>
        <translation>付款时间</translation>
    </message>
    <message>
        <source>unpayment amount</source>
        <comment>paid money of a payment record</comment>
        <translation>付款金额</translation>
    </message>
    <message>
        <source>unpayment amount</source>
        <translation>欠款金额</translation>
    </message>
    <message>
        <source>payment type</source>
        <translation>付款方式</translation>
    </message>
    <message>
        <source>payment remark</source>
        <translation>付款备注</translation>
    </message>
</context>
<context>
    <name>KVSofaQueryFrame</name>
    <message>
        <source>yestoday</source>
        <translation>昨天</translation>
    </message>
    <message>
        <source>today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>this month</source>
        <translation>本月</translation>
    </message>
    <message>
        <source>last month</source>
        <translation>上月</translation>
    </message>
    <message>
        <source>last 30 days</source>
        <translation>最近30天</translation>
    </message>
    <message>
        <source>this quarter</source>
        <translation>本季度</translation>
    </message>
    <message>
        <source>last quarter</source>
        <translation>上季度</translation>
    </message>
    <message>
        <source>last three month</source>
        <translation>最近三个月</translation>
    </message>
    <message>
        <source>last six month</source>
        <translation>最近六个月</translation>
    </message>
    <message>
        <source>this year</source>
        <translation>今年</translation>
    </message>
    <message>
        <source>last year</source>
        <translation>去年</translation>
    </message>
</context>
<context>
    <name>KVSofaSendoutManageQueryDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Time Start:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>Time End:</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>Sofa Style:</source>
        <translation>沙发款式：</translation>
    </message>
    <message>
        <source>Customer:</source>
        <translation>客户：</translation>
    </message>
    <message>
        <source>clear the chosen style and customer</source>
        <translation>清除所选的款式和客户</translation>
    </message>
    <message>
        <source>QuickTime:</source>
        <translation>快速时间：</translation>
    </message>
    <message>
        <source>Style Sendout Ranking</source>
        <translation>款式发货排行</translation>
    </message>
    <message>
        <source>Customer Sendout Ranking</source>
        <translation>客户发货排行</translation>
    </message>
    <message>
        <source>Express Time Query Count</source>
        <translation>发货物流查询</translation>
    </message>
    <message>
        <source>Query Count</source>
        <translation>统计查询</translation>
    </message>
    <message>
        <source>Customer Advance Money</source>
        <translation>客户预付款</translation>
    </message>
    <message>
        <source>Query Receivable Money</source>
        <translation>应收款查询</translation>
    </message>
    <message>
        <source>Query Recv Money</source>
        <translation>收款查询</translation>
    </message>
    <message>
        <source>Query BackGoods Money</source>
        <translation>退货金额查询</translation>
    </message>
    <message>
        <source>RealTime Help</source>
        <translation>实时帮助</translation>
    </message>
    <message>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <source>style color</source>
        <translation>款式颜色</translation>
    </message>
    <message>
        <source>sofa number</source>
        <translation>沙发数量</translation>
    </message>
    <message>
        <source>prices</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <source>recvmoney time</source>
        <translation>收款日期</translation>
    </message>
    <message>
        <source>recv money amount</source>
        <translation>收款金额</translation>
    </message>
    <message>
        <source>backmoney time</source>
        <translation>退货日期</translation>
    </message>
    <message>
        <source>back money amount</source>
        <translation>退现金额</translation>
    </message>
    <message>
        <source>back receivablemoney amount</source>
        <translation>冲抵欠款金额</translation>
    </message>
    <message>
        <source>total back money amount</source>
        <translation>退货金额合计</translation>
    </message>
    <message>
        <source>receivable money amount</source>
        <translation>应收金额</translation>
    </message>
    <message>
        <source>express time</source>
        <translation>发货日期</translation>
    </message>
    <message>
        <source>express no</source>
        <translation>物流单号</translation>
    </message>
    <message>
        <source>sendout no</source>
        <translation>发货单号</translation>
    </message>
    <message>
        <source>sendout prices</source>
        <translation>发货金额</translation>
    </message>
    <message>
        <source>money receive</source>
        <translation>已收金额</translation>
    </message>
    <message>
        <source>money left</source>
        <translation>欠款金额</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>recv address</source>
        <translation>收货地址</translation>
    </message>
    <message>
        <source>advance money left</source>
        <translation>预付款余额</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有权限执行此操作。</translation>
    </message>
</context>
<context>
    <name>KVSofaSqlTableQueryDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>totals of the rows shown on this page</source>
        <translation>本页所列各行的合计</translation>
    </message>
</context>
</TS>
