-- The tables of the image server (the HIS's separate database named by sys_var "SEPARATE_IMAGE_DATABASE")
-- that the inpatient activity windows keep their rows in. The program does not create them; the HIS site
-- does. Loaded into the image-server database by the test fixture.

CREATE TABLE ipt_oper_code_wx (
  ipt_oper_code varchar(10) NOT NULL,
  name varchar(200) DEFAULT NULL,
  price double DEFAULT NULL,
  ward varchar(4) DEFAULT NULL,
  PRIMARY KEY (ipt_oper_code),
  KEY ix_ward (ward)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ipt_oper_head_wx (
  ipt_oper_head_id int(11) NOT NULL,
  ward varchar(4) DEFAULT NULL,
  ipt_oper_head_date date DEFAULT NULL,
  ipt_oper_head_detail varchar(250) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (ipt_oper_head_id),
  KEY ix_ward_date (ward, ipt_oper_head_date)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ipt_oper_order_wx (
  ipt_oper_order_id int(11) NOT NULL,
  ipt_oper_head_id int(11) DEFAULT NULL,
  ipt_oper_code varchar(10) DEFAULT NULL,
  ipt_oper_date date DEFAULT NULL,
  ward varchar(4) DEFAULT NULL,
  ipt_oper_name varchar(200) DEFAULT NULL,
  count_1 int(11) DEFAULT NULL,
  count_2 int(11) DEFAULT NULL,
  count_3 int(11) DEFAULT NULL,
  total int(11) DEFAULT NULL,
  last_modify datetime DEFAULT NULL,
  PRIMARY KEY (ipt_oper_order_id),
  KEY ix_head (ipt_oper_head_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
