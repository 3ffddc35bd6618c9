-- A small demo hospital: a primary-care unit with its staff, a few Thai patients and their visits, the visit
-- that the HIS has open, and every page switch on. Loaded by scripts/demo on a new database (after schema.sql).
-- All names and numbers are made up.

INSERT INTO opdconfig (hospitalcode, hospitalname, hospitaladdress, hospitaltel, searchopdcard, anstartnumber,
                       hnstartnumber, opddepcode, erdepcode, screendepcode, xraydepcode, rxdepcode)
VALUES ('99901', 'โรงพยาบาลส่งเสริมสุขภาพตำบลบ้านทุ่งทอง', '12 หมู่ 3 ตำบลทุ่งทอง อำเภอเมือง จังหวัดขอนแก่น',
        '043-000000', 'N', 1, 1, '010', '011', '002', '003', '004');

INSERT INTO hospcode (hospcode, hosptype, name, chwpart, amppart, tmbpart) VALUES
  ('99901', 'โรงพยาบาลส่งเสริมสุขภาพตำบล', 'รพ.สต.บ้านทุ่งทอง', '40', '01', '05'),
  ('99900', 'โรงพยาบาลชุมชน', 'โรงพยาบาลเมืองทอง', '40', '01', '01');

INSERT INTO thaiaddress (addressid, name, chwpart, amppart, tmbpart, codetype, full_name) VALUES
  ('400000', 'ขอนแก่น', '40', '00', '00', '1', 'จ.ขอนแก่น'),
  ('400100', 'เมืองขอนแก่น', '40', '01', '00', '2', 'อ.เมืองขอนแก่น จ.ขอนแก่น'),
  ('400105', 'ทุ่งทอง', '40', '01', '05', '3', 'ต.ทุ่งทอง อ.เมืองขอนแก่น จ.ขอนแก่น');

INSERT INTO kskdepartment (depcode, department, depcode_active) VALUES
  ('000', 'ไม่ระบุ', 'Y'), ('002', 'ห้องซักประวัติ', 'Y'), ('010', 'ห้องตรวจโรคทั่วไป', 'Y'),
  ('011', 'ห้องฉุกเฉิน', 'Y'), ('004', 'ห้องจ่ายยา', 'Y');

INSERT INTO doctor (code, name, shortname, licenseno, sex, active) VALUES
  ('0001', 'นางสาวพรทิพย์ ศรีสุข', 'พรทิพย์', 'พ.12345', '2', 'Y'),
  ('0002', 'นายสมชาย แก้วมณี', 'สมชาย', 'ว.23456', '1', 'Y'),
  ('0003', 'นางวันเพ็ญ ทองดี', 'วันเพ็ญ', 'พ.34567', '2', 'Y'),
  ('0004', 'นายประเสริฐ มั่นคง', 'ประเสริฐ', 'ว.45678', '1', 'N');

INSERT INTO opduser (loginname, name, entryposition, doctorcode, groupname, accessright, department,
                     drug_access_level, account_disable) VALUES
  ('porntip', 'นางสาวพรทิพย์ ศรีสุข', 'พยาบาลวิชาชีพ', '0001', 'nurse', 'ADMIN,', 'ห้องซักประวัติ', 2, 'N'),
  ('somchai', 'นายสมชาย แก้วมณี', 'นักวิชาการสาธารณสุข', '0002', 'pcu', '', 'ห้องตรวจโรคทั่วไป', 1, 'N'),
  ('wanpen', 'นางวันเพ็ญ ทองดี', 'พยาบาลวิชาชีพ', '0003', 'nurse', '', 'ห้องตรวจโรคทั่วไป', 1, 'N');

INSERT INTO onlineuser (onlineid, kskloginname, computername, logintime) VALUES
  (1, 'porntip', 'PCU-SCREEN', '2026-12-12 08:01:00'),
  (2, 'somchai', 'PCU-OPD', '2026-12-12 08:05:00');

INSERT INTO accessoperation (rightname, accessname) VALUES ('ADMIN', 'ผู้ดูแลระบบ');

INSERT INTO pttype (pttype, name, paidst, isuse) VALUES
  ('10', 'ชำระเงินเอง', '01', 'Y'), ('89', 'บัตรทอง ในเขต', '02', 'Y'), ('31', 'ข้าราชการ', '03', 'Y');

INSERT INTO spclty (spclty, name, depcode) VALUES
  ('01', 'อายุรกรรม', '010'), ('10', 'ส่งเสริมสุขภาพ', '002'), ('12', 'เวชปฏิบัติทั่วไป', '010');

INSERT INTO patient (hn, cid, pname, fname, lname, sex, birthday, addrpart, moopart, tmbpart, amppart, chwpart,
                     hometel, pttype, firstday) VALUES
  ('000012345', '1400100012345', 'นาง', 'สมหญิง', 'ใจดี', '2', '1968-04-17', '45', '3', '05', '01', '40',
   '081-0000001', '89', '2010-01-05'),
  ('000012346', '3400100054321', 'นาย', 'บุญมี', 'ทองคำ', '1', '1955-11-02', '8', '3', '05', '01', '40',
   '081-0000002', '89', '2009-06-20'),
  ('000012347', '1400100099887', 'ด.ญ.', 'ปิยะดา', 'สุขสวัสดิ์', '2', '2021-08-30', '45', '3', '05', '01', '40',
   NULL, '89', '2021-09-01'),
  ('000012348', '3400100077665', 'นาง', 'มาลัย', 'ศรีวงศ์', '2', '1990-02-14', '102', '5', '05', '01', '40',
   '081-0000004', '10', '2015-03-11');

INSERT INTO ovst (hos_guid, vn, hn, an, vstdate, vsttime, doctor, hospmain, hospsub, oqueue, pttype, spclty, hcode,
                  cur_dep, main_dep, staff, visit_type) VALUES
  ('{0B5D4E8A-0001-4C8A-9E2A-6A1F00000001}', '691212091530', '000012345', NULL, '2026-12-12', '09:15:30', '0001',
   '99900', '99901', 12, '89', '10', '99901', '002', '002', 'porntip', 'I'),
  ('{0B5D4E8A-0002-4C8A-9E2A-6A1F00000002}', '691110083012', '000012345', NULL, '2026-11-10', '08:30:12', '0002',
   '99900', '99901', 4, '89', '12', '99901', '010', '010', 'somchai', 'I'),
  ('{0B5D4E8A-0003-4C8A-9E2A-6A1F00000003}', '690915101005', '000012345', NULL, '2026-09-15', '10:10:05', '0001',
   '99900', '99901', 20, '89', '01', '99901', '010', '010', 'porntip', 'I'),
  ('{0B5D4E8A-0004-4C8A-9E2A-6A1F00000004}', '691212094501', '000012346', NULL, '2026-12-12', '09:45:01', '0002',
   '99900', '99901', 15, '89', '01', '99901', '010', '010', 'somchai', 'I'),
  ('{0B5D4E8A-0005-4C8A-9E2A-6A1F00000005}', '691212100214', '000012347', NULL, '2026-12-12', '10:02:14', '0003',
   '99900', '99901', 17, '89', '10', '99901', '002', '002', 'wanpen', 'I');

INSERT INTO vn_stat (vn, hn, vstdate, sex, age_y, pttype, spclty, pdx, income, paid_money, remain_money) VALUES
  ('691212091530', '000012345', '2026-12-12', '2', 58, '89', '10', 'Z000', 0, 0, 0),
  ('691110083012', '000012345', '2026-11-10', '2', 58, '89', '12', 'I10', 150, 0, 150),
  ('690915101005', '000012345', '2026-09-15', '2', 58, '89', '01', 'E119', 320, 320, 0),
  ('691212094501', '000012346', '2026-12-12', '1', 71, '89', '01', 'I10', 80, 0, 80),
  ('691212100214', '000012347', '2026-12-12', '2', 5, '89', '10', 'Z001', 0, 0, 0);

INSERT INTO icd101 (code, name, tname, active_status) VALUES
  ('Z000', 'General medical examination', 'การตรวจสุขภาพทั่วไป', 'Y'),
  ('Z001', 'Routine child health examination', 'การตรวจสุขภาพเด็ก', 'Y'),
  ('Z131', 'Special screening examination for diabetes mellitus', 'การคัดกรองเบาหวาน', 'Y'),
  ('Z136', 'Special screening examination for cardiovascular disorders', 'การคัดกรองโรคหัวใจและหลอดเลือด', 'Y'),
  ('I10', 'Essential (primary) hypertension', 'ความดันโลหิตสูง', 'Y'),
  ('E119', 'Type 2 diabetes mellitus without complications', 'เบาหวานชนิดที่ 2', 'Y');

INSERT INTO icd10doctor (keyword, icdcode) VALUES
  ('คัดกรองเบาหวานความดัน', 'Z131'), ('คัดกรองเบาหวานความดัน', 'Z136'), ('ตรวจสุขภาพ', 'Z000');

INSERT INTO pp_special_service_place_type (pp_special_service_place_type_id, pp_special_service_place_type_name,
                                           export_code) VALUES
  (1, 'ในสถานบริการ', '1'), (2, 'นอกสถานบริการ', '2');

INSERT INTO pp_special_type (pp_special_type_id, pp_special_type_name, pp_special_code, pp_special_type_active,
                             hos_guid) VALUES
  (1, 'คัดกรองความเสี่ยงโรคเบาหวาน', '1B0030', 'Y', '{11111111-0001-0000-0000-000000000001}'),
  (2, 'คัดกรองความเสี่ยงโรคความดันโลหิตสูง', '1B0040', 'Y', '{11111111-0002-0000-0000-000000000002}'),
  (3, 'คัดกรองภาวะซึมเศร้า 2Q', '1B0280', 'Y', '{11111111-0003-0000-0000-000000000003}'),
  (4, 'คัดกรองมะเร็งเต้านม', '1B0049', 'Y', '{11111111-0004-0000-0000-000000000004}'),
  (5, 'ประเมินพัฒนาการเด็ก', '1B200', 'Y', '{11111111-0005-0000-0000-000000000005}'),
  (6, 'ประเมินความเสี่ยงการหกล้มในผู้สูงอายุ', '1B1200', 'Y', '{11111111-0006-0000-0000-000000000006}');

INSERT INTO pp_special_code (code, name, pp_special_code_group, pp_special_code_subgroup) VALUES
  ('1B0030', 'คัดกรองความเสี่ยงโรคเบาหวาน', 'คัดกรอง', 'โรคเรื้อรัง'),
  ('1B0040', 'คัดกรองความเสี่ยงโรคความดันโลหิตสูง', 'คัดกรอง', 'โรคเรื้อรัง'),
  ('1B0280', 'คัดกรองภาวะซึมเศร้า 2Q', 'คัดกรอง', 'สุขภาพจิต'),
  ('1B0049', 'คัดกรองมะเร็งเต้านม', 'คัดกรอง', 'มะเร็ง'),
  ('1B200', 'ประเมินพัฒนาการเด็ก', 'ประเมิน', 'เด็ก'),
  ('1B1200', 'ประเมินความเสี่ยงการหกล้มในผู้สูงอายุ', 'ประเมิน', 'ผู้สูงอายุ');

INSERT INTO ovst_community_service_type (ovst_community_service_type_id, ovst_community_service_type_code,
                                         ovst_community_service_type_name) VALUES
  (1, '1A001', 'เยี่ยมหญิงหลังคลอดและทารกแรกเกิด'),
  (2, '1A002', 'เยี่ยมผู้ป่วยโรคเรื้อรังที่บ้าน'),
  (3, '1A003', 'ให้คำแนะนำด้านสุขภาพแก่ครอบครัว'),
  (4, '1A004', 'ให้สุขศึกษาแก่นักเรียนชั้นประถม'),
  (5, '1A005', 'เยี่ยมผู้ป่วยโรคจิตที่บ้าน');

INSERT INTO ovst_icf_type (ovst_icf_type_id, ovst_icf_type_name) VALUES
  (1, 'การมองเห็น'), (2, 'การได้ยิน'), (3, 'การเคลื่อนไหว');
INSERT INTO ovst_icf_level_type (ovst_icf_level_type_id, ovst_icf_level_type_name) VALUES
  (0, 'ไม่มีความบกพร่อง'), (1, 'บกพร่องเล็กน้อย'), (2, 'บกพร่องปานกลาง'), (3, 'บกพร่องรุนแรง');
INSERT INTO ovst_functional_type (ovst_functional_type_id, ovst_functional_type_name) VALUES
  (1, 'ADL (Barthel Index)'), (2, 'IADL');
INSERT INTO ovst_functional_dependent_type (ovst_functional_dependent_type_id, ovst_functional_dependent_type_name)
VALUES (1, 'ช่วยเหลือตนเองได้ดี'), (2, 'ช่วยเหลือตนเองได้บ้าง'), (3, 'ช่วยเหลือตนเองไม่ได้');

INSERT INTO pp_special (pp_special_id, vn, hn, pp_special_type_id, doctor, pp_special_service_place_type_id,
                        entry_datetime, dest_hospcode) VALUES
  (1, '691110083012', '000012345', 2, '0002', 1, '2026-11-10 08:45:00', '99901');

INSERT INTO serial (name, serial_no) VALUES
  ('pp_special_id', 1), ('ovst_community_service_id', 0), ('ovst_icf_id', 0), ('ovst_functional_id', 0),
  ('ksklog_id', 0);

INSERT INTO sys_var (sys_name, sys_value) VALUES
  ('vn_online_for_wxhos', '691212091530'),
  ('ulo_special_pp', 'Y'), ('ulo_clinic_anonimus', 'Y'), ('ulo_icf_status', 'Y'), ('ulo_functional', 'Y'),
  ('ulo_vaccine', 'Y'), ('ulo_emergency', 'Y'), ('ulo_psychiatry', 'Y'), ('ulo_opdscreen', 'Y'),
  ('hn_digit', '9');

-- Psychiatric screening and assessments: the detail types of the SMI-V questions (the question's number in
-- `active`, question 1 as "5"), an earlier screening, and the patient of the open visit in the psychiatric
-- register with two earlier ST-5 assessments.
INSERT INTO psych_smi_type (psych_smi_type_id, psych_smi_type_name, active) VALUES
  (1, 'ผูกคอ', '5'), (2, 'กินยาหรือสารพิษเกินขนาด', '5'), (3, 'ใช้อาวุธหรือของมีคม', '5'),
  (4, 'กระโดดจากที่สูง', '5'), (5, 'ทำร้ายร่างกายคนในครอบครัว', '2'), (6, 'ทำร้ายร่างกายผู้อื่นในชุมชน', '2'),
  (7, 'ทำลายทรัพย์สิน', '2'), (8, 'หลงผิดว่ามีคนจะมาทำร้าย', '3'), (9, 'มีความคิดจะฆ่าผู้อื่น', '3'),
  (10, 'ฆ่าหรือพยายามฆ่า', '4'), (11, 'ข่มขืน', '4'), (12, 'วางเพลิง', '4');

INSERT INTO psych_smi (psych_smi_id, hn, vn, psych_smi_date, psych_smi_time, psych_smi_doctor, staff, lastupdate,
                       psych_smi_active) VALUES
  (1, '000012345', '691110083012', '2026-11-10', '08:30:12', 'somchai', 'somchai', '2026-11-10 08:50:00', '1');
INSERT INTO psych_smi_detail (psych_smi_detail_id, psych_smi_id, psych_smi_type_id, psych_smi_note) VALUES
  (1, 1, 6, '2026-11-10 8:50:0');

INSERT INTO psy_register (psy_register_id, hn, psy_register_regdate, psy_register_doctor, psy_register_begin_year,
                          psy_register_staff) VALUES
  (1, '000012345', '2026-09-15', '0001', 2569, 'porntip');
INSERT INTO psy_assessment_strain (psy_assessment_strain_id, psy_register_id, psy_assessment_strain_date,
                                   psy_assessment_strain_staff, psy_assessment_strain_evaluate_id,
                                   psy_assessment_strain_note) VALUES
  (1, 1, '2026-09-15', 'porntip', 6, 'ความเครียดปานกลาง'),
  (2, 1, '2026-11-10', 'somchai', 3, 'ความเครียดน้อย');
INSERT INTO psy_assessment_strain_answer (psy_assessment_strain_answer_id, psy_assessment_strain_id,
                                          psy_assessment_strain_question_id, psy_assessment_strain_choice_id) VALUES
  (1, 1, 1, 3), (2, 1, 2, 2), (3, 1, 3, 2), (4, 1, 4, 2), (5, 1, 5, 2),
  (6, 2, 1, 2), (7, 2, 2, 2), (8, 2, 3, 2), (9, 2, 4, 1), (10, 2, 5, 1);

INSERT INTO serial (name, serial_no) VALUES
  ('psych_smi_detail_id', 1), ('psy_register_id', 1), ('psy_assessment_strain_id', 2),
  ('psy_assessment_strain_answer_id', 10);

-- ---------------------------------------------------------------------------------------------------------
-- Visit change log: the November visit of นางสมหญิง ใจดี with its charges, two snapshots the HIS kept of it (the
-- first before a charge was corrected and one was deleted), the drug items, and the right to correct charges.
-- ---------------------------------------------------------------------------------------------------------

INSERT INTO s_drugitems (icode, name, strength, units, unitprice, income, istatus) VALUES
  ('1000001', 'Paracetamol', '500 mg', 'เม็ด', 1.5, '03', 'Y'),
  ('1000002', 'ยาแก้ไอน้ำดำ', '60 ml', 'ขวด', 40, '03', 'Y'),
  ('3000001', 'ค่าบริการผู้ป่วยนอก', '', 'ครั้ง', 80, '12', 'Y');
INSERT INTO opitemrece (hos_guid, hn, vn, an, icode, qty, drugusage, unitprice, vstdate, vsttime, doctor, rxdate, rxtime,
                        hcode, dep_code, pttype, income, paidst, staff, item_no, last_modified, sum_price, cost) VALUES
  ('{7C1A0001-0000-4000-8000-000000000001}', '000012345', '691110083012', NULL, '1000001', 20, '0001', 1.5, '2026-11-10', '08:30:12', '0002', '2026-11-10', '08:40:00', '99901', '010', '89', '03', '02', 'somchai', 1, '2026-11-10 08:40:00', 30.0, 0),
  ('{7C1A0001-0000-4000-8000-000000000002}', '000012345', '691110083012', NULL, '1000002', 1, '0004', 40, '2026-11-10', '08:30:12', '0002', '2026-11-10', '08:41:00', '99901', '010', '89', '03', '02', 'somchai', 2, '2026-11-10 08:41:00', 40, 0);
INSERT INTO vn_stat_log (vn, table_name, log_datetime, table_xml, computer_name, login_name) VALUES
  ('691110083012', 'opitemrece', '2026-11-10 08:50:00',
   '<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="hos_guid" fieldtype="string" WIDTH="38"/><FIELD attrname="hn" fieldtype="string" WIDTH="9"/><FIELD attrname="vn" fieldtype="string" WIDTH="13"/><FIELD attrname="an" fieldtype="string" WIDTH="9"/><FIELD attrname="icode" fieldtype="string" WIDTH="7"/><FIELD attrname="qty" fieldtype="i4"/><FIELD attrname="drugusage" fieldtype="string" WIDTH="7"/><FIELD attrname="idr" fieldtype="string" WIDTH="25"/><FIELD attrname="iperday" fieldtype="i4"/><FIELD attrname="iperdose" fieldtype="r8"/><FIELD attrname="recetime" fieldtype="string" WIDTH="4"/><FIELD attrname="unitprice" fieldtype="r8"/><FIELD attrname="vstdate" fieldtype="date"/><FIELD attrname="vsttime" fieldtype="time"/><FIELD attrname="doctor" fieldtype="string" WIDTH="7"/><FIELD attrname="rxdate" fieldtype="date"/><FIELD attrname="rxtime" fieldtype="time"/><FIELD attrname="sp_use" fieldtype="string" WIDTH="7"/><FIELD attrname="hcode" fieldtype="string" WIDTH="5"/><FIELD attrname="print" fieldtype="string" WIDTH="1"/><FIELD attrname="dep_code" fieldtype="string" WIDTH="3"/><FIELD attrname="finance_number" fieldtype="string" WIDTH="15"/><FIELD attrname="discount" fieldtype="r8"/><FIELD attrname="use_right" fieldtype="string" WIDTH="1"/><FIELD attrname="node_id" fieldtype="string" WIDTH="50"/><FIELD attrname="order_no" fieldtype="i4"/><FIELD attrname="sub_type" fieldtype="string" WIDTH="1"/><FIELD attrname="pttype" fieldtype="string" WIDTH="2"/><FIELD attrname="income" fieldtype="string" WIDTH="2"/><FIELD attrname="remain" fieldtype="string" WIDTH="1"/><FIELD attrname="item_type" fieldtype="string" WIDTH="1"/><FIELD attrname="staff" fieldtype="string" WIDTH="25"/><FIELD attrname="doctor_lock" fieldtype="string" WIDTH="1"/><FIELD attrname="paidst" fieldtype="string" WIDTH="2"/><FIELD attrname="item_no" fieldtype="i4"/><FIELD attrname="last_modified" fieldtype="dateTime"/><FIELD attrname="sum_price" fieldtype="r8"/><FIELD attrname="cost" fieldtype="r8"/><FIELD attrname="stock_department_id" fieldtype="i4"/><FIELD attrname="command_doctor" fieldtype="string" WIDTH="7"/><FIELD attrname="opi_doctor_finance_type_id" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW hos_guid="{7C1A0001-0000-4000-8000-000000000001}" hn="000012345" vn="691110083012" icode="1000001" qty="30" drugusage="0001" unitprice="1.5" vstdate="20261110" vsttime="08:30:12000" doctor="0002" rxdate="20261110" rxtime="08:40:00000" hcode="99901" dep_code="010" pttype="89" income="03" paidst="02" staff="somchai" item_no="1" last_modified="20261110T08:40:00000" sum_price="45.0" cost="0"/><ROW hos_guid="{7C1A0001-0000-4000-8000-000000000002}" hn="000012345" vn="691110083012" icode="1000002" qty="1" drugusage="0004" unitprice="40" vstdate="20261110" vsttime="08:30:12000" doctor="0002" rxdate="20261110" rxtime="08:41:00000" hcode="99901" dep_code="010" pttype="89" income="03" paidst="02" staff="somchai" item_no="2" last_modified="20261110T08:41:00000" sum_price="40" cost="0"/><ROW hos_guid="{7C1A0001-0000-4000-8000-000000000003}" hn="000012345" vn="691110083012" icode="3000001" qty="1" unitprice="80" vstdate="20261110" vsttime="08:30:12000" doctor="0002" rxdate="20261110" rxtime="08:42:00000" hcode="99901" dep_code="010" pttype="89" income="12" paidst="02" staff="somchai" item_no="3" last_modified="20261110T08:42:00000" sum_price="80" cost="0"/></ROWDATA></DATAPACKET>',
   'PCU-OPD', 'somchai'),
  ('691110083012', 'ovst', '2026-11-10 08:31:00',
   '<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="hos_guid" fieldtype="string" WIDTH="50"/><FIELD attrname="hn" fieldtype="string" WIDTH="50"/><FIELD attrname="vn" fieldtype="string" WIDTH="50"/><FIELD attrname="an" fieldtype="string" WIDTH="50"/><FIELD attrname="vstdate" fieldtype="date"/><FIELD attrname="vsttime" fieldtype="time"/><FIELD attrname="doctor" fieldtype="string" WIDTH="50"/><FIELD attrname="hospmain" fieldtype="string" WIDTH="50"/><FIELD attrname="hospsub" fieldtype="string" WIDTH="50"/><FIELD attrname="oqueue" fieldtype="i4"/><FIELD attrname="ovstist" fieldtype="string" WIDTH="50"/><FIELD attrname="ovstost" fieldtype="string" WIDTH="50"/><FIELD attrname="pttype" fieldtype="string" WIDTH="50"/><FIELD attrname="pttypeno" fieldtype="string" WIDTH="50"/><FIELD attrname="rfrics" fieldtype="string" WIDTH="50"/><FIELD attrname="rfrilct" fieldtype="string" WIDTH="50"/><FIELD attrname="rfrocs" fieldtype="string" WIDTH="50"/><FIELD attrname="rfrolct" fieldtype="string" WIDTH="50"/><FIELD attrname="spclty" fieldtype="string" WIDTH="50"/><FIELD attrname="rcpt_disease" fieldtype="string" WIDTH="50"/><FIELD attrname="hcode" fieldtype="string" WIDTH="50"/><FIELD attrname="cur_dep" fieldtype="string" WIDTH="50"/><FIELD attrname="cur_dep_busy" fieldtype="string" WIDTH="50"/><FIELD attrname="last_dep" fieldtype="string" WIDTH="50"/><FIELD attrname="cur_dep_time" fieldtype="time"/><FIELD attrname="rx_queue" fieldtype="i4"/><FIELD attrname="diag_text" fieldtype="string" WIDTH="50"/><FIELD attrname="pt_subtype" fieldtype="i4"/><FIELD attrname="main_dep" fieldtype="string" WIDTH="50"/><FIELD attrname="main_dep_queue" fieldtype="i4"/><FIELD attrname="finance_summary_date" fieldtype="date"/><FIELD attrname="visit_type" fieldtype="string" WIDTH="50"/><FIELD attrname="node_id" fieldtype="string" WIDTH="50"/><FIELD attrname="contract_id" fieldtype="i4"/><FIELD attrname="waiting" fieldtype="string" WIDTH="50"/><FIELD attrname="rfri_icd10" fieldtype="string" WIDTH="50"/><FIELD attrname="o_refer_number" fieldtype="string" WIDTH="50"/><FIELD attrname="has_insurance" fieldtype="string" WIDTH="50"/><FIELD attrname="i_refer_number" fieldtype="string" WIDTH="50"/><FIELD attrname="refer_type" fieldtype="i4"/><FIELD attrname="o_refer_dep" fieldtype="string" WIDTH="50"/><FIELD attrname="staff" fieldtype="string" WIDTH="50"/><FIELD attrname="command_doctor" fieldtype="string" WIDTH="50"/><FIELD attrname="send_person" fieldtype="string" WIDTH="50"/><FIELD attrname="pt_priority" fieldtype="i4"/><FIELD attrname="finance_lock" fieldtype="string" WIDTH="50"/><FIELD attrname="oldcode" fieldtype="string" WIDTH="50"/><FIELD attrname="sign_doctor" fieldtype="string" WIDTH="50"/><FIELD attrname="anonymous_visit" fieldtype="string" WIDTH="50"/><FIELD attrname="anonymous_vn" fieldtype="string" WIDTH="50"/><FIELD attrname="pt_capability_type_id" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW hos_guid="{0B5D4E8A-0002-4C8A-9E2A-6A1F00000002}" vn="691110083012" hn="000012345" vstdate="20261110" vsttime="08:30:12000" doctor="0002" hospmain="99900" hospsub="99901" oqueue="4" pttype="89" spclty="12" hcode="99901" cur_dep="002" main_dep="010" staff="somchai" visit_type="I" diag_text="ปวดศีรษะ"/></ROWDATA></DATAPACKET>',
   'PCU-SCREEN', 'porntip');
UPDATE opduser SET accessright = CONCAT(accessright, 'SQL_UPDATE,') WHERE loginname = 'porntip';
