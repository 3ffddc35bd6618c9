-- The tables of the hospital information system (HIS) that this program reads and writes, as a HIS database
-- has them: the columns the program touches and the neighbours a real table carries, with its keys.
-- Loaded into a fresh database by the test fixture and by scripts/demo. Tables grow here as windows need them.
-- The HIS keeps its older tables in tis620; newer ones are utf8mb4. The program's own tables (created at
-- start-up when missing) are not listed here.

-- ---------------------------------------------------------------------------------------------------------
-- Shared variables, counters, rights and the audit log
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE sys_var (
  sys_name varchar(150) NOT NULL,
  sys_value text,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (sys_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE serial (
  name varchar(150) NOT NULL,
  serial_no int(11) DEFAULT NULL,
  PRIMARY KEY (name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE accessoperation (
  rightname varchar(150) NOT NULL,
  accessname varchar(250) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (rightname)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ksklog (
  ksklog_id int(11) NOT NULL,
  tablename varchar(150) DEFAULT NULL,
  modifytype varchar(50) DEFAULT NULL,
  detail longtext,
  logtime datetime DEFAULT NULL,
  loginname varchar(50) DEFAULT NULL,
  computer_name varchar(100) DEFAULT NULL,
  old_delta longtext,
  new_delta longtext,
  log_id int(11) DEFAULT NULL,
  PRIMARY KEY (ksklog_id),
  KEY ix_tablename (tablename),
  KEY ix_logtime (logtime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------------------------
-- Users, staff, departments, computers and the hospital
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE opduser (
  loginname varchar(50) NOT NULL,
  name varchar(250) DEFAULT NULL,
  passweb varchar(250) DEFAULT NULL,
  entryposition varchar(100) DEFAULT NULL,
  doctorcode varchar(7) DEFAULT NULL,
  groupname varchar(100) DEFAULT NULL,
  accessright text,
  department varchar(100) DEFAULT NULL,
  drug_access_level int(11) DEFAULT NULL,
  account_disable char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (loginname),
  KEY ix_doctorcode (doctorcode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE doctor (
  code varchar(7) NOT NULL,
  name varchar(250) DEFAULT NULL,
  shortname varchar(50) DEFAULT NULL,
  licenseno varchar(20) DEFAULT NULL,
  position_id int(11) DEFAULT NULL,
  sex char(1) DEFAULT NULL,
  active char(1) DEFAULT NULL,
  cid varchar(13) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (code),
  KEY ix_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE onlineuser (
  onlineid int(11) NOT NULL,
  kskloginname varchar(50) DEFAULT NULL,
  computername varchar(100) DEFAULT NULL,
  logintime datetime DEFAULT NULL,
  PRIMARY KEY (onlineid),
  KEY ix_kskloginname (kskloginname)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE kskdepartment (
  depcode varchar(3) NOT NULL,
  department varchar(150) DEFAULT NULL,
  spclty varchar(2) DEFAULT NULL,
  hospital_department_id int(11) DEFAULT NULL,
  depcode_active char(1) DEFAULT NULL,
  PRIMARY KEY (depcode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE comdep (
  computer varchar(100) NOT NULL,
  depcode varchar(3) DEFAULT NULL,
  PRIMARY KEY (computer)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE opdconfig (
  hospitalcode varchar(5) NOT NULL,
  hospitalname varchar(250) DEFAULT NULL,
  hospitaladdress varchar(250) DEFAULT NULL,
  hospitaltel varchar(100) DEFAULT NULL,
  searchopdcard char(1) DEFAULT NULL,
  anstartnumber int(11) DEFAULT NULL,
  hnstartnumber int(11) DEFAULT NULL,
  opddepcode varchar(3) DEFAULT NULL,
  erdepcode varchar(3) DEFAULT NULL,
  screendepcode varchar(3) DEFAULT NULL,
  xraydepcode varchar(3) DEFAULT NULL,
  rxdepcode varchar(3) DEFAULT NULL,
  PRIMARY KEY (hospitalcode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE hospcode (
  hospcode varchar(5) NOT NULL,
  hosptype varchar(50) DEFAULT NULL,
  name varchar(250) DEFAULT NULL,
  bed_count int(11) DEFAULT NULL,
  chwpart char(2) DEFAULT NULL,
  amppart char(2) DEFAULT NULL,
  tmbpart char(2) DEFAULT NULL,
  moopart char(2) DEFAULT NULL,
  po_code varchar(5) DEFAULT NULL,
  hospital_type_id int(11) DEFAULT NULL,
  PRIMARY KEY (hospcode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE thaiaddress (
  addressid varchar(6) NOT NULL,
  name varchar(150) DEFAULT NULL,
  chwpart char(2) DEFAULT NULL,
  amppart char(2) DEFAULT NULL,
  tmbpart char(2) DEFAULT NULL,
  codetype char(1) DEFAULT NULL,
  full_name varchar(250) DEFAULT NULL,
  pocode varchar(5) DEFAULT NULL,
  PRIMARY KEY (addressid),
  KEY ix_parts (chwpart, amppart, tmbpart)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Patients and visits
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE patient (
  hn varchar(9) NOT NULL,
  cid varchar(13) DEFAULT NULL,
  pname varchar(25) DEFAULT NULL,
  fname varchar(100) DEFAULT NULL,
  lname varchar(100) DEFAULT NULL,
  midname varchar(100) DEFAULT NULL,
  sex char(1) DEFAULT NULL,
  birthday date DEFAULT NULL,
  addrpart varchar(50) DEFAULT NULL,
  moopart varchar(3) DEFAULT NULL,
  road varchar(100) DEFAULT NULL,
  tmbpart char(2) DEFAULT NULL,
  amppart char(2) DEFAULT NULL,
  chwpart char(2) DEFAULT NULL,
  hometel varchar(50) DEFAULT NULL,
  pttype varchar(2) DEFAULT NULL,
  firstday date DEFAULT NULL,
  last_visit date DEFAULT NULL,
  death char(1) DEFAULT NULL,
  fname_soundex varchar(20) DEFAULT NULL,
  lname_soundex varchar(20) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (hn),
  KEY ix_cid (cid),
  KEY ix_name (fname, lname)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE pttype (
  pttype varchar(2) NOT NULL,
  name varchar(150) DEFAULT NULL,
  paidst varchar(2) DEFAULT NULL,
  isuse char(1) DEFAULT NULL,
  PRIMARY KEY (pttype)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE spclty (
  spclty varchar(2) NOT NULL,
  name varchar(150) DEFAULT NULL,
  depcode varchar(3) DEFAULT NULL,
  PRIMARY KEY (spclty)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst (
  hos_guid varchar(38) DEFAULT NULL,
  vn varchar(13) NOT NULL,
  hn varchar(9) DEFAULT NULL,
  an varchar(9) DEFAULT NULL,
  vstdate date DEFAULT NULL,
  vsttime time DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  hospmain varchar(5) DEFAULT NULL,
  hospsub varchar(5) DEFAULT NULL,
  oqueue int(11) DEFAULT NULL,
  ovstist varchar(2) DEFAULT NULL,
  ovstost varchar(4) DEFAULT NULL,
  pttype varchar(2) DEFAULT NULL,
  pttypeno varchar(50) DEFAULT NULL,
  spclty varchar(2) DEFAULT NULL,
  hcode varchar(5) DEFAULT NULL,
  cur_dep varchar(3) DEFAULT NULL,
  main_dep varchar(3) DEFAULT NULL,
  staff varchar(25) DEFAULT NULL,
  visit_type char(1) DEFAULT NULL,
  PRIMARY KEY (vn),
  KEY ix_hn (hn),
  KEY ix_vstdate (vstdate),
  KEY ix_an (an)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE vn_stat (
  vn varchar(13) NOT NULL,
  hn varchar(9) DEFAULT NULL,
  an varchar(9) DEFAULT NULL,
  vstdate date DEFAULT NULL,
  sex char(1) DEFAULT NULL,
  age_y int(11) DEFAULT NULL,
  age_m int(11) DEFAULT NULL,
  age_d int(11) DEFAULT NULL,
  pttype varchar(2) DEFAULT NULL,
  spclty varchar(2) DEFAULT NULL,
  pdx varchar(7) DEFAULT NULL,
  dx0 varchar(7) DEFAULT NULL,
  dx1 varchar(7) DEFAULT NULL,
  dx2 varchar(7) DEFAULT NULL,
  dx3 varchar(7) DEFAULT NULL,
  income decimal(12,2) DEFAULT NULL,
  paid_money decimal(12,2) DEFAULT NULL,
  remain_money decimal(12,2) DEFAULT NULL,
  uc_money decimal(12,2) DEFAULT NULL,
  rcpt_money decimal(12,2) DEFAULT NULL,
  PRIMARY KEY (vn),
  KEY ix_hn (hn),
  KEY ix_vstdate (vstdate)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ipt (
  an varchar(9) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  hn varchar(9) DEFAULT NULL,
  regdate date DEFAULT NULL,
  regtime time DEFAULT NULL,
  dchdate date DEFAULT NULL,
  dchtime time DEFAULT NULL,
  ward varchar(4) DEFAULT NULL,
  spclty varchar(2) DEFAULT NULL,
  pttype varchar(2) DEFAULT NULL,
  PRIMARY KEY (an),
  KEY ix_vn (vn),
  KEY ix_hn (hn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE icd101 (
  code varchar(7) NOT NULL,
  name varchar(250) DEFAULT NULL,
  tname varchar(250) DEFAULT NULL,
  active_status char(1) DEFAULT NULL,
  PRIMARY KEY (code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE icd10doctor (
  keyword varchar(150) NOT NULL,
  icdcode varchar(7) NOT NULL,
  doctor varchar(7) DEFAULT NULL,
  KEY ix_keyword (keyword)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovstdiag (
  ovst_diag_id int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  icd10 varchar(9) DEFAULT NULL,
  hn varchar(9) DEFAULT NULL,
  vstdate date DEFAULT NULL,
  vsttime time DEFAULT NULL,
  diagtype char(1) DEFAULT NULL,
  icd103 char(3) DEFAULT NULL,
  hcode varchar(5) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (ovst_diag_id),
  KEY ix_vn (vn),
  KEY ix_icd10 (icd10)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE opdscreen (
  vn varchar(13) NOT NULL,
  hn varchar(9) DEFAULT NULL,
  vstdate date DEFAULT NULL,
  cc text,
  hpi text,
  pmh text,
  bw double DEFAULT NULL,
  height double DEFAULT NULL,
  waist double DEFAULT NULL,
  bps double DEFAULT NULL,
  bpd double DEFAULT NULL,
  pulse double DEFAULT NULL,
  temperature double DEFAULT NULL,
  smoking_type_id int(11) DEFAULT NULL,
  tc double DEFAULT NULL,
  hdl double DEFAULT NULL,
  ldl double DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (vn),
  KEY ix_hn (hn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE history_list (
  history_list_id int(11) NOT NULL,
  history_list_name varchar(250) DEFAULT NULL,
  history_section varchar(10) DEFAULT NULL,
  PRIMARY KEY (history_list_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Community registers (person, antenatal care, well-baby clinic)
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE person (
  person_id int(11) NOT NULL,
  patient_hn varchar(9) DEFAULT NULL,
  cid varchar(13) DEFAULT NULL,
  pname varchar(25) DEFAULT NULL,
  fname varchar(100) DEFAULT NULL,
  lname varchar(100) DEFAULT NULL,
  sex char(1) DEFAULT NULL,
  birthdate date DEFAULT NULL,
  house_id int(11) DEFAULT NULL,
  village_id int(11) DEFAULT NULL,
  PRIMARY KEY (person_id),
  KEY ix_patient_hn (patient_hn),
  KEY ix_cid (cid)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_anc (
  person_anc_id int(11) NOT NULL,
  person_id int(11) DEFAULT NULL,
  anc_register_date date DEFAULT NULL,
  preg_no int(11) DEFAULT NULL,
  lmp date DEFAULT NULL,
  edc date DEFAULT NULL,
  labor_date date DEFAULT NULL,
  discharge char(1) DEFAULT NULL,
  PRIMARY KEY (person_anc_id),
  KEY ix_person_id (person_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_wbc (
  person_wbc_id int(11) NOT NULL,
  person_id int(11) DEFAULT NULL,
  birth_weight double DEFAULT NULL,
  discharge char(1) DEFAULT NULL,
  PRIMARY KEY (person_wbc_id),
  KEY ix_person_id (person_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Special prevention services and community services of a visit
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE pp_special_type (
  pp_special_type_id int(11) NOT NULL,
  pp_special_type_name varchar(250) DEFAULT NULL,
  pp_special_code varchar(10) DEFAULT NULL,
  pp_special_type_active char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (pp_special_type_id),
  KEY ix_pp_special_code (pp_special_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE pp_special_code (
  code varchar(10) NOT NULL,
  name varchar(250) DEFAULT NULL,
  pp_special_code_group varchar(50) DEFAULT NULL,
  pp_special_code_subgroup varchar(50) DEFAULT NULL,
  PRIMARY KEY (code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE pp_special_service_place_type (
  pp_special_service_place_type_id int(11) NOT NULL,
  pp_special_service_place_type_name varchar(250) DEFAULT NULL,
  export_code varchar(10) DEFAULT NULL,
  PRIMARY KEY (pp_special_service_place_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE pp_special (
  pp_special_id int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  hn varchar(9) DEFAULT NULL,
  pp_special_type_id int(11) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  pp_special_service_place_type_id int(11) DEFAULT NULL,
  entry_datetime datetime DEFAULT NULL,
  dest_hospcode varchar(5) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (pp_special_id),
  KEY ix_vn (vn),
  KEY ix_hn (hn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_community_service_type (
  ovst_community_service_type_id int(11) NOT NULL,
  ovst_community_service_type_code varchar(10) DEFAULT NULL,
  ovst_community_service_type_name varchar(250) DEFAULT NULL,
  PRIMARY KEY (ovst_community_service_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_community_service (
  ovst_community_service_id int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  ovst_community_service_type_id int(11) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  entry_datetime datetime DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (ovst_community_service_id),
  KEY ix_vn (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Health-condition (ICF) and functional assessments of a visit
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE ovst_icf_type (
  ovst_icf_type_id int(11) NOT NULL,
  ovst_icf_type_name varchar(250) DEFAULT NULL,
  PRIMARY KEY (ovst_icf_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_icf_level_type (
  ovst_icf_level_type_id int(11) NOT NULL,
  ovst_icf_level_type_name varchar(250) DEFAULT NULL,
  PRIMARY KEY (ovst_icf_level_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_icf (
  ovst_icf_id int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  ovst_icf_type_id int(11) DEFAULT NULL,
  ovst_icf_level_type_id int(11) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  entry_datetime datetime DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (ovst_icf_id),
  KEY ix_vn (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_functional_type (
  ovst_functional_type_id int(11) NOT NULL,
  ovst_functional_type_name varchar(250) DEFAULT NULL,
  PRIMARY KEY (ovst_functional_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_functional_dependent_type (
  ovst_functional_dependent_type_id int(11) NOT NULL,
  ovst_functional_dependent_type_name varchar(250) DEFAULT NULL,
  PRIMARY KEY (ovst_functional_dependent_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_functional (
  ovst_functional_id int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  ovst_functional_type_id int(11) DEFAULT NULL,
  ovst_functional_dependent_type_id int(11) DEFAULT NULL,
  ovst_functional_score int(11) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  entry_datetime datetime DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (ovst_functional_id),
  KEY ix_vn (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE wx_opdscreen_clinic_anonymous (
  wx_opdscreen_clinic_anonymous_id int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  hn varchar(9) DEFAULT NULL,
  code_cn varchar(20) DEFAULT NULL,
  screen_date date DEFAULT NULL,
  screen_time time DEFAULT NULL,
  staff varchar(50) DEFAULT NULL,
  purpose_test varchar(1) DEFAULT NULL,
  purpose_test_note varchar(250) DEFAULT NULL,
  risk_test varchar(1) DEFAULT NULL,
  risk_test_note varchar(250) DEFAULT NULL,
  decision_test varchar(1) DEFAULT NULL,
  `now` varchar(1) DEFAULT NULL,
  now_date date DEFAULT NULL,
  now_time time DEFAULT NULL,
  blood_more varchar(1) DEFAULT NULL,
  blood_note varchar(250) DEFAULT NULL,
  PRIMARY KEY (wx_opdscreen_clinic_anonymous_id),
  KEY ix_vn (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Report templates, stored scripts and program updates
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE reporttemplate (
  name varchar(250) NOT NULL,
  template longblob,
  sqltext longtext,
  script longtext,
  script_dfm longtext,
  sqlparam text,
  ignore_presetvalue char(1) DEFAULT NULL,
  report_group varchar(100) DEFAULT NULL,
  last_update datetime DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sys_app_script (
  app_script_id int(11) NOT NULL,
  script_name varchar(250) DEFAULT NULL,
  script_text longtext,
  script_dfm longtext,
  update_date_time datetime DEFAULT NULL,
  creator varchar(100) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (app_script_id),
  KEY ix_script_name (script_name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE patch (
  filename varchar(250) NOT NULL,
  url varchar(250) DEFAULT NULL,
  version varchar(50) DEFAULT NULL,
  PRIMARY KEY (filename)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Antenatal, postnatal and well-baby registers: care rows of account 2, the newborn's birth record and
-- well-baby services of account 3 with their vaccines, lots and the charges booked for them
-- ---------------------------------------------------------------------------------------------------------

-- the newborn's birth and parents, and the time of the last change, kept on the person row
ALTER TABLE person
  ADD COLUMN IF NOT EXISTS birthtime time DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS mother_person_id int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS mother_name varchar(250) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS mother_cid varchar(13) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS father_person_id int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS father_name varchar(250) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS father_cid varchar(13) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS last_update datetime DEFAULT NULL;

-- the subtype of a visit (0 for an ordinary outpatient visit)
ALTER TABLE ovst
  ADD COLUMN IF NOT EXISTS pt_subtype int(11) DEFAULT NULL;

-- the department of the user logged in at the workstation
ALTER TABLE onlineuser
  ADD COLUMN IF NOT EXISTS department varchar(150) DEFAULT NULL;

CREATE TABLE vn_lock (
  vn varchar(13) NOT NULL,
  computer_name varchar(100) DEFAULT NULL,
  lock_datetime datetime DEFAULT NULL,
  PRIMARY KEY (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE anc_preg_care_location (
  anc_preg_care_location_id int(11) NOT NULL,
  anc_preg_care_location_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (anc_preg_care_location_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_anc_preg_care (
  person_anc_preg_care_id int(11) NOT NULL,
  person_anc_id int(11) DEFAULT NULL,
  vn varchar(13) DEFAULT NULL,
  care_date date DEFAULT NULL,
  care_time time DEFAULT NULL,
  preg_care_number int(11) DEFAULT NULL,
  real_preg_care char(1) DEFAULT NULL,
  anc_preg_care_location_id int(11) DEFAULT NULL,
  bps int(11) DEFAULT NULL,
  bpd int(11) DEFAULT NULL,
  rr int(11) DEFAULT NULL,
  temperature decimal(4,1) DEFAULT NULL,
  uterus_level_normal char(1) DEFAULT NULL,
  lochia_normal char(1) DEFAULT NULL,
  nipple_normal char(1) DEFAULT NULL,
  perineum_normal char(1) DEFAULT NULL,
  albumin_level varchar(10) DEFAULT NULL,
  sugar_level varchar(10) DEFAULT NULL,
  advice_text text,
  doctor varchar(7) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (person_anc_preg_care_id),
  KEY ix_person_anc_id (person_anc_id),
  KEY ix_vn (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_labour (
  person_id int(11) NOT NULL,
  gravida int(11) DEFAULT NULL,
  baby_no int(11) DEFAULT NULL,
  person_labour_place_id int(11) DEFAULT NULL,
  labour_hospcode varchar(5) DEFAULT NULL,
  person_labour_type_id int(11) DEFAULT NULL,
  person_labour_doctor_type_id int(11) DEFAULT NULL,
  ga int(11) DEFAULT NULL,
  birth_weight int(11) DEFAULT NULL,
  body_weight decimal(6,3) DEFAULT NULL,
  body_length decimal(5,1) DEFAULT NULL,
  head_length decimal(5,1) DEFAULT NULL,
  person_labour_birth_no_id int(11) DEFAULT NULL,
  labor_ba_id int(11) DEFAULT NULL,
  has_asphyxia char(1) DEFAULT NULL,
  has_vitk char(1) DEFAULT NULL,
  apgar_score_1 int(11) DEFAULT NULL,
  apgar_score_5 int(11) DEFAULT NULL,
  labour_status char(1) DEFAULT NULL,
  remark varchar(250) DEFAULT NULL,
  thyroid_screen char(1) DEFAULT NULL,
  thyroid_screen_date date DEFAULT NULL,
  thyroid_confirm char(1) DEFAULT NULL,
  thyroid_confirm_date date DEFAULT NULL,
  thyroid_treatment char(1) DEFAULT NULL,
  thyroid_treatment_date date DEFAULT NULL,
  thalassaemia_wife_location_type_id int(11) DEFAULT NULL,
  thyroid_result char(1) DEFAULT NULL,
  thyroid_test_hospcode varchar(5) DEFAULT NULL,
  tsh_result varchar(50) DEFAULT NULL,
  PRIMARY KEY (person_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_labour_place (
  person_labor_place_id int(11) NOT NULL,
  person_labour_place_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (person_labor_place_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_labour_type (
  person_labour_type_id int(11) NOT NULL,
  person_labour_type_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (person_labour_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_labour_doctor_type (
  person_labour_doctor_type_id int(11) NOT NULL,
  person_labour_doctor_type_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (person_labour_doctor_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_labour_birth_no (
  person_labour_birth_no_id int(11) NOT NULL,
  person_labour_birth_no_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (person_labour_birth_no_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE thalassaemia_location_type (
  thalassaemia_location_type_id int(11) NOT NULL,
  thalassaemia_location_type_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (thalassaemia_location_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE labor_ba (
  labor_ba_id int(11) NOT NULL,
  labor_ba_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (labor_ba_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE er_oper_code (
  er_oper_code int(11) NOT NULL,
  name varchar(250) DEFAULT NULL,
  icd9cm varchar(10) DEFAULT NULL,
  price decimal(12,2) DEFAULT NULL,
  PRIMARY KEY (er_oper_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_wbc_service (
  person_wbc_service_id int(11) NOT NULL,
  person_wbc_id int(11) DEFAULT NULL,
  service_date date DEFAULT NULL,
  vn varchar(13) DEFAULT NULL,
  body_weight decimal(6,3) DEFAULT NULL,
  height decimal(5,1) DEFAULT NULL,
  head_length decimal(5,1) DEFAULT NULL,
  wbc_location_type_id int(11) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  PRIMARY KEY (person_wbc_service_id),
  KEY ix_person_wbc_id (person_wbc_id, service_date),
  KEY ix_vn (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE wbc_vaccine (
  wbc_vaccine_id int(11) NOT NULL,
  wbc_vaccine_name varchar(150) DEFAULT NULL,
  wbc_vaccine_code varchar(10) DEFAULT NULL,
  export_vaccine_code varchar(10) DEFAULT NULL,
  icode varchar(7) DEFAULT NULL,
  price decimal(12,2) DEFAULT NULL,
  PRIMARY KEY (wbc_vaccine_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_wbc_vaccine_detail (
  person_wbc_vaccine_detail_id int(11) NOT NULL,
  person_wbc_service_id int(11) DEFAULT NULL,
  wbc_vaccine_id int(11) DEFAULT NULL,
  vaccine_lotno varchar(50) DEFAULT NULL,
  vaccine_expire_date date DEFAULT NULL,
  doctor_code varchar(7) DEFAULT NULL,
  opi_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (person_wbc_vaccine_detail_id),
  KEY ix_person_wbc_service_id (person_wbc_service_id),
  KEY ix_opi_guid (opi_guid)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_vaccine (
  person_vaccine_id int(11) NOT NULL,
  vaccine_name varchar(150) DEFAULT NULL,
  vaccine_code varchar(10) DEFAULT NULL,
  export_vaccine_code varchar(10) DEFAULT NULL,
  vaccine_group varchar(10) DEFAULT NULL,
  PRIMARY KEY (person_vaccine_id),
  KEY ix_export_vaccine_code (export_vaccine_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE person_vaccine_group_lot (
  vaccine_group varchar(10) NOT NULL,
  vaccine_lot varchar(50) NOT NULL,
  vaccine_lot_active char(1) DEFAULT NULL,
  expire_date date DEFAULT NULL,
  PRIMARY KEY (vaccine_group, vaccine_lot)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE s_drugitems (
  icode varchar(7) NOT NULL,
  name varchar(250) DEFAULT NULL,
  income varchar(2) DEFAULT NULL,
  unitprice decimal(12,2) DEFAULT NULL,
  istatus char(1) DEFAULT NULL,
  PRIMARY KEY (icode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE opitemrece (
  hos_guid varchar(38) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  an varchar(9) DEFAULT NULL,
  hn varchar(9) DEFAULT NULL,
  icode varchar(7) DEFAULT NULL,
  qty int(11) DEFAULT NULL,
  idr varchar(20) DEFAULT NULL,
  unitprice decimal(12,2) DEFAULT NULL,
  sum_price decimal(12,2) DEFAULT NULL,
  cost decimal(12,2) DEFAULT NULL,
  vstdate date DEFAULT NULL,
  vsttime time DEFAULT NULL,
  rxdate date DEFAULT NULL,
  rxtime time DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  staff varchar(50) DEFAULT NULL,
  hcode varchar(5) DEFAULT NULL,
  dep_code varchar(3) DEFAULT NULL,
  income varchar(2) DEFAULT NULL,
  paidst varchar(2) DEFAULT NULL,
  pttype varchar(2) DEFAULT NULL,
  order_no int(11) DEFAULT NULL,
  sub_type char(1) DEFAULT NULL,
  item_no int(11) DEFAULT NULL,
  `print` char(1) DEFAULT NULL,
  doctor_lock char(1) DEFAULT NULL,
  last_modified datetime DEFAULT NULL,
  PRIMARY KEY (hos_guid),
  KEY ix_vn (vn),
  KEY ix_an (an),
  KEY ix_icode (icode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Psychiatric screening and assessments (SMI-V screening, the psychiatric register, ST-5 stress assessments)
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE psych_smi_type (
  psych_smi_type_id int(11) NOT NULL,
  psych_smi_type_name varchar(250) DEFAULT NULL,
  active char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (psych_smi_type_id),
  KEY ix_active (active)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE psych_smi (
  psych_smi_id int(11) NOT NULL,
  hn varchar(9) DEFAULT NULL,
  vn varchar(13) DEFAULT NULL,
  psych_smi_date date DEFAULT NULL,
  psych_smi_time time DEFAULT NULL,
  psych_smi_doctor varchar(25) DEFAULT NULL,
  staff varchar(25) DEFAULT NULL,
  lastupdate datetime DEFAULT NULL,
  psych_smi_active char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (psych_smi_id),
  KEY ix_vn (vn),
  KEY ix_hn (hn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE psych_smi_detail (
  psych_smi_detail_id int(11) NOT NULL,
  psych_smi_id int(11) DEFAULT NULL,
  psych_smi_type_id int(11) DEFAULT NULL,
  psych_smi_note varchar(250) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (psych_smi_detail_id),
  KEY ix_psych_smi_id (psych_smi_id),
  KEY ix_psych_smi_type_id (psych_smi_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE psy_register (
  psy_register_id int(11) NOT NULL,
  hn varchar(9) DEFAULT NULL,
  psy_register_regdate date DEFAULT NULL,
  psy_register_doctor varchar(7) DEFAULT NULL,
  psy_register_begin_year int(11) DEFAULT NULL,
  psy_register_staff varchar(25) DEFAULT NULL,
  psy_register_lastupdate datetime DEFAULT NULL,
  psy_register_discharge char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (psy_register_id),
  KEY ix_hn (hn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE psy_assessment_strain (
  psy_assessment_strain_id int(11) NOT NULL,
  psy_register_id int(11) DEFAULT NULL,
  psy_assessment_strain_date date DEFAULT NULL,
  psy_assessment_strain_staff varchar(25) DEFAULT NULL,
  psy_assessment_strain_evaluate_id int(11) DEFAULT NULL,
  psy_assessment_strain_note varchar(250) DEFAULT NULL,
  psy_register_assessment_strain_lastupdate datetime DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (psy_assessment_strain_id),
  KEY ix_psy_register_id (psy_register_id),
  KEY ix_psy_assessment_strain_date (psy_assessment_strain_date)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE psy_assessment_strain_answer (
  psy_assessment_strain_answer_id int(11) NOT NULL,
  psy_assessment_strain_id int(11) DEFAULT NULL,
  psy_assessment_strain_question_id int(11) DEFAULT NULL,
  psy_assessment_strain_choice_id int(11) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (psy_assessment_strain_answer_id),
  KEY ix_psy_assessment_strain_id (psy_assessment_strain_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Cardiovascular-risk and kidney-function alerts: chronic-disease clinics, laboratory results, the colour
-- chart of cardiovascular risk and the stored kidney function of a visit
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE clinicmember (
  clinicmember_id int(11) NOT NULL,
  hn varchar(9) DEFAULT NULL,
  clinic varchar(3) DEFAULT NULL,
  regdate date DEFAULT NULL,
  begin_year int(11) DEFAULT NULL,
  clinic_member_status_id int(11) DEFAULT NULL,
  lastvisit date DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (clinicmember_id),
  KEY ix_hn (hn),
  KEY ix_clinic (clinic)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE lab_items (
  lab_items_code int(11) NOT NULL,
  lab_items_name varchar(150) DEFAULT NULL,
  lab_items_unit varchar(50) DEFAULT NULL,
  lab_items_normal_value varchar(250) DEFAULT NULL,
  lab_items_group int(11) DEFAULT NULL,
  active_status char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (lab_items_code),
  KEY ix_lab_items_name (lab_items_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE lab_head (
  lab_order_number int(11) NOT NULL,
  vn varchar(13) DEFAULT NULL,
  hn varchar(9) DEFAULT NULL,
  order_date date DEFAULT NULL,
  order_time time DEFAULT NULL,
  department varchar(3) DEFAULT NULL,
  form_name varchar(150) DEFAULT NULL,
  doctor_code varchar(7) DEFAULT NULL,
  report_date date DEFAULT NULL,
  report_time time DEFAULT NULL,
  confirm_report char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (lab_order_number),
  KEY ix_vn (vn),
  KEY ix_hn (hn),
  KEY ix_order_date (order_date)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE lab_order (
  lab_order_number int(11) NOT NULL,
  lab_items_code int(11) NOT NULL,
  lab_order_result varchar(250) DEFAULT NULL,
  lab_items_normal_value_ref varchar(250) DEFAULT NULL,
  confirm char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (lab_order_number, lab_items_code),
  KEY ix_lab_items_code (lab_items_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE colorchart_items (
  ch_id int(11) NOT NULL,
  ch_name varchar(100) DEFAULT NULL,
  ch_color int(11) DEFAULT NULL,
  PRIMARY KEY (ch_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE colorchart (
  colorchart_id int(11) NOT NULL,
  has char(1) DEFAULT NULL,
  chronic char(1) DEFAULT NULL,
  sex char(1) DEFAULT NULL,
  age int(11) DEFAULT NULL,
  smoke char(1) DEFAULT NULL,
  bp int(11) DEFAULT NULL,
  cholesterol int(11) DEFAULT NULL,
  color int(11) DEFAULT NULL,
  PRIMARY KEY (colorchart_id),
  KEY ix_bands (has, chronic, sex, age, smoke, bp, cholesterol)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ovst_gfr (
  vn varchar(13) NOT NULL,
  bw double DEFAULT NULL,
  creatinine double DEFAULT NULL,
  ckd_epi double DEFAULT NULL,
  egfr double DEFAULT NULL,
  mdrd double DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (vn)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Physical-examination texts (PE codes) and the inpatient wards
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE pe_code (
  code int(11) NOT NULL,
  name varchar(250) DEFAULT NULL,
  doctor varchar(7) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (code),
  KEY ix_doctor (doctor)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ward (
  ward varchar(4) NOT NULL,
  name varchar(150) DEFAULT NULL,
  spclty varchar(2) DEFAULT NULL,
  bedcount int(11) DEFAULT NULL,
  ward_active char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (ward)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- ---------------------------------------------------------------------------------------------------------
-- Look-up windows: the patient search and the item find dialog
-- ---------------------------------------------------------------------------------------------------------

-- The parents' names and the admitted flag that the patient search lists.
ALTER TABLE patient
  ADD COLUMN IF NOT EXISTS fathername varchar(100) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS mathername varchar(100) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS admit char(1) DEFAULT NULL;

-- The patient search on a patient table of hospital size (README: "A large HIS database"). A last name typed
-- alone needs an index that begins with the last name; the first-name index that also holds the columns the
-- search lists lets the server walk names without reading rows (with the HIS's own name index alone, a first
-- and last name walks the rows one by one).
ALTER TABLE patient
  ADD INDEX IF NOT EXISTS ix_lname_fname (lname, fname),
  ADD INDEX IF NOT EXISTS ix_name_search (fname, lname, pname, fathername, mathername, admit);

-- The words a doctor is also found by.
ALTER TABLE doctor
  ADD COLUMN IF NOT EXISTS search_keyword varchar(250) DEFAULT NULL;

-- Identity and insurance card numbers of a patient, by card type ("01" the citizen ID).
CREATE TABLE ptcardno (
  hn varchar(9) NOT NULL,
  cardtype char(2) NOT NULL,
  cardno varchar(20) NOT NULL,
  begin_date date DEFAULT NULL,
  expire_date date DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (hn, cardtype, cardno),
  KEY ix_cardno (cardno)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE drugitems (
  icode varchar(7) NOT NULL,
  name varchar(100) DEFAULT NULL,
  strength varchar(100) DEFAULT NULL,
  units varchar(50) DEFAULT NULL,
  unitprice double DEFAULT NULL,
  dosageform varchar(50) DEFAULT NULL,
  packqty int(11) DEFAULT NULL,
  drugnote varchar(150) DEFAULT NULL,
  drugcategory varchar(150) DEFAULT NULL,
  therapeuticgroup varchar(150) DEFAULT NULL,
  income varchar(2) DEFAULT NULL,
  access_level int(11) DEFAULT NULL,
  displaycolor int(11) DEFAULT NULL,
  istatus char(1) DEFAULT NULL,
  did varchar(30) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (icode),
  KEY ix_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Drugs and supplies together, as the HIS's order screens list them: what the drug searches read.
ALTER TABLE s_drugitems
  ADD COLUMN IF NOT EXISTS strength varchar(100) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS units varchar(50) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS dosageform varchar(50) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS drugnote varchar(150) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS access_level int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS displaycolor int(11) DEFAULT NULL,
  ADD KEY IF NOT EXISTS ix_name (name);

CREATE TABLE nondrugitems (
  icode varchar(7) NOT NULL,
  name varchar(200) DEFAULT NULL,
  unitprice double DEFAULT NULL,
  income varchar(2) DEFAULT NULL,
  note varchar(250) DEFAULT NULL,
  item_is_df char(1) DEFAULT NULL,
  istatus char(1) DEFAULT NULL,
  hos_guid varchar(38) DEFAULT NULL,
  PRIMARY KEY (icode),
  KEY ix_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE income (
  income varchar(2) NOT NULL,
  name varchar(150) DEFAULT NULL,
  income_group varchar(2) DEFAULT NULL,
  PRIMARY KEY (income)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE sigtoidr (
  sig varchar(150) NOT NULL,
  shortname varchar(50) DEFAULT NULL,
  idr double DEFAULT NULL,
  PRIMARY KEY (sig),
  KEY ix_shortname (shortname)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE drugusage (
  drugusage varchar(7) NOT NULL,
  code varchar(50) DEFAULT NULL,
  name1 varchar(150) DEFAULT NULL,
  name2 varchar(150) DEFAULT NULL,
  name3 varchar(150) DEFAULT NULL,
  shortlist varchar(100) DEFAULT NULL,
  dosageform varchar(50) DEFAULT NULL,
  iperday double DEFAULT NULL,
  iperdose double DEFAULT NULL,
  status char(1) DEFAULT NULL,
  PRIMARY KEY (drugusage),
  KEY ix_shortlist (shortlist)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Drugs a doctor orders by a word of their own, and the doctor's named sets of drugs.
CREATE TABLE doctor_keyword (
  doctor varchar(7) NOT NULL,
  keyword varchar(100) NOT NULL,
  icode varchar(7) NOT NULL,
  PRIMARY KEY (doctor, keyword, icode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE doctor_formula (
  doctor_formula_id int(11) NOT NULL,
  doctor varchar(7) DEFAULT NULL,
  formula_name varchar(150) DEFAULT NULL,
  icode varchar(7) DEFAULT NULL,
  qty double DEFAULT NULL,
  drugusage varchar(7) DEFAULT NULL,
  PRIMARY KEY (doctor_formula_id),
  KEY ix_doctor (doctor, formula_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE operation_stock (
  operation_stock_id int(11) NOT NULL,
  icode varchar(7) DEFAULT NULL,
  qty double DEFAULT NULL,
  PRIMARY KEY (operation_stock_id),
  KEY ix_icode (icode)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Positions of the staff in `doctor`. The item find dialog reads the key as `id` in one search and as
-- `position_id` in another; a HIS database may carry only one of them.
CREATE TABLE doctor_position (
  id int(11) NOT NULL,
  position_id int(11) DEFAULT NULL,
  name varchar(100) DEFAULT NULL,
  common_doctor char(1) DEFAULT NULL,
  anes_doctor char(1) DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE doctor_fee_type (
  doctor_fee_type_id int(11) NOT NULL,
  doctor_fee_type_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (doctor_fee_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Emergency-room procedures that are no longer offered.
ALTER TABLE er_oper_code
  ADD COLUMN IF NOT EXISTS active_status char(1) DEFAULT NULL;

CREATE TABLE ipt_oper_code (
  ipt_oper_code int(11) NOT NULL,
  name varchar(150) DEFAULT NULL,
  billcode varchar(20) DEFAULT NULL,
  icd9cm varchar(10) DEFAULT NULL,
  price double DEFAULT NULL,
  active_status char(1) DEFAULT NULL,
  PRIMARY KEY (ipt_oper_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE oper_formula (
  oper_formula_id int(11) NOT NULL,
  doctor varchar(7) DEFAULT NULL,
  formula_name varchar(150) DEFAULT NULL,
  ipt_oper_code int(11) DEFAULT NULL,
  PRIMARY KEY (oper_formula_id),
  KEY ix_doctor (doctor, formula_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE operation_item (
  operation_item_id int(11) NOT NULL,
  name varchar(250) DEFAULT NULL,
  icd9 varchar(10) DEFAULT NULL,
  operation_type_id int(11) DEFAULT NULL,
  PRIMARY KEY (operation_item_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE xray_items (
  xray_items_code int(11) NOT NULL,
  xray_items_name varchar(150) DEFAULT NULL,
  service_price double DEFAULT NULL,
  active_status char(1) DEFAULT NULL,
  PRIMARY KEY (xray_items_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- A doctor's own examination templates (the code list of examination texts is pe_code).
CREATE TABLE pe_template (
  pe_template_id int(11) NOT NULL,
  doctor varchar(7) DEFAULT NULL,
  pe_name varchar(250) DEFAULT NULL,
  pe_text text,
  PRIMARY KEY (pe_template_id),
  KEY ix_doctor (doctor, pe_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE lr_code (
  code varchar(10) NOT NULL,
  name varchar(250) DEFAULT NULL,
  PRIMARY KEY (code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE ls_template (
  ls_template_id int(11) NOT NULL,
  doctor varchar(7) DEFAULT NULL,
  ls_name varchar(150) DEFAULT NULL,
  lr_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (ls_template_id),
  KEY ix_doctor (doctor, lr_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE patient_employer (
  patient_employer_id int(11) NOT NULL,
  employer_name varchar(200) DEFAULT NULL,
  address varchar(250) DEFAULT NULL,
  PRIMARY KEY (patient_employer_id),
  KEY ix_name (employer_name)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE patient_regiment (
  patient_regiment_id int(11) NOT NULL,
  main_regiment varchar(150) DEFAULT NULL,
  sub_regiment varchar(150) DEFAULT NULL,
  PRIMARY KEY (patient_regiment_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE dttm (
  code varchar(10) NOT NULL,
  name varchar(150) DEFAULT NULL,
  icode varchar(7) DEFAULT NULL,
  active_status char(1) DEFAULT NULL,
  PRIMARY KEY (code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE dtarea (
  dtarea_code varchar(10) NOT NULL,
  dtarea_name varchar(150) DEFAULT NULL,
  PRIMARY KEY (dtarea_code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE advice_list (
  advice_list_id int(11) NOT NULL,
  advice_text varchar(250) DEFAULT NULL,
  PRIMARY KEY (advice_list_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE dxa_cc (
  dxa_cc_id int(11) NOT NULL,
  dxa_cc_name varchar(250) DEFAULT NULL,
  PRIMARY KEY (dxa_cc_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE icd_codemap (
  icd_codemap_id int(11) NOT NULL,
  code varchar(20) DEFAULT NULL,
  map_code varchar(20) DEFAULT NULL,
  PRIMARY KEY (icd_codemap_id),
  KEY ix_code (code)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;


-- ---------------------------------------------------------------------------------------------------------
-- Visit change log, charge rows and drug items (the administrator's visit change-log viewer)
-- ---------------------------------------------------------------------------------------------------------

-- snapshots of a visit's rows that the HIS keeps when they change: table_xml is an XML data packet
CREATE TABLE vn_stat_log (
  vn_stat_log_id int(11) NOT NULL AUTO_INCREMENT,
  vn varchar(13) DEFAULT NULL,
  table_name varchar(50) DEFAULT NULL,
  log_datetime datetime DEFAULT NULL,
  table_xml longtext,
  computer_name varchar(100) DEFAULT NULL,
  login_name varchar(50) DEFAULT NULL,
  PRIMARY KEY (vn_stat_log_id),
  KEY ix_vn (vn),
  KEY ix_log_datetime (log_datetime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- the columns of the charge rows that a restored row carries, and the drug items' strength and units
ALTER TABLE s_drugitems
  ADD COLUMN IF NOT EXISTS strength varchar(100) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS units varchar(50) DEFAULT NULL;

ALTER TABLE opitemrece
  ADD COLUMN IF NOT EXISTS drugusage varchar(7) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS iperday int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS iperdose double DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS recetime varchar(4) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS sp_use varchar(7) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS finance_number varchar(15) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS discount double DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS use_right char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS node_id varchar(50) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS remain char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS item_type char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS stock_department_id int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS command_doctor varchar(7) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS opi_doctor_finance_type_id int(11) DEFAULT NULL,
  ADD INDEX IF NOT EXISTS ix_hn (hn);

-- the visit columns that a restored visit row carries
ALTER TABLE ovst
  ADD COLUMN IF NOT EXISTS rfrics varchar(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS rfrilct varchar(5) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS rfrocs varchar(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS rfrolct varchar(5) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS rcpt_disease varchar(255) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS cur_dep_busy char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS last_dep varchar(3) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS cur_dep_time time DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS rx_queue int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS diag_text varchar(250) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS pt_subtype int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS main_dep_queue int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS finance_summary_date date DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS node_id varchar(50) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS contract_id int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS waiting char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS rfri_icd10 varchar(9) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS o_refer_number varchar(20) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS has_insurance char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS i_refer_number varchar(20) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS refer_type int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS o_refer_dep varchar(3) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS command_doctor varchar(7) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS send_person varchar(150) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS pt_priority int(11) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS finance_lock char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS oldcode char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS sign_doctor varchar(7) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS anonymous_visit char(1) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS anonymous_vn varchar(13) DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS pt_capability_type_id int(11) DEFAULT NULL;
