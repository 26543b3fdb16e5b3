-- Fee items of the demo account set, as the fee-item list inserts them. The
-- program adds each item's column, dictionary row and view columns.

Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','01','上月水表',True,'吨','',1,True,False,False,'上期读数','[02]','数量',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','02','本月水表',True,'吨','',2,True,False,False,'本期读数','','数量',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','03','水费',True,'元','([02]-[01])*[单价1]',3,False,True,True,'按表计费','','货币',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','04','用电度数',True,'度','',4,True,False,False,'电表抄见度数','','数量',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','05','电费',True,'元','[04]*[单价2]',5,False,True,True,'按表计费','','货币',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','06','空置',True,'','',6,True,False,False,'空置房减半','','是否',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','07','物业费',True,'元','IIF([06]=1,[建筑面积]*[单价3]*0.5,[建筑面积]*[单价3])',7,False,True,True,'按面积计费','','货币',True,False);
Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,结转,数据类型,显示,分摊项目) Values ('N','08','卫生费',True,'元','[单价4]',8,False,True,True,'定额','','货币',True,False);
