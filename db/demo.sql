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

-- Antenatal, postnatal and well-baby registers: a mother in account 2 with one postnatal check, and her newborn,
-- admitted, in account 3 with a birth record, the vaccines of the unit and their lots.
INSERT INTO patient (hn, cid, pname, fname, lname, sex, birthday, addrpart, moopart, tmbpart, amppart, chwpart, pttype,
                     firstday) VALUES
  ('000012349', '1400100012349', 'ด.ช.', 'ภูมิ', 'ศรีวงศ์', '1', '2026-12-10', '102', '5', '05', '01', '40', '89',
   '2026-12-10');

INSERT INTO person (person_id, patient_hn, cid, pname, fname, lname, sex, birthdate, birthtime) VALUES
  (1, '000012348', '3400100077665', 'นาง', 'มาลัย', 'ศรีวงศ์', '2', '1990-02-14', NULL),
  (2, '000012349', '1400100012349', 'ด.ช.', 'ภูมิ', 'ศรีวงศ์', '1', '2026-12-10', '06:40:00'),
  (3, '000012346', '3400100054321', 'นาย', 'บุญมี', 'ทองคำ', '1', '1955-11-02', NULL);
INSERT INTO person_anc (person_anc_id, person_id, anc_register_date, preg_no, labor_date) VALUES
  (1, 1, '2026-05-02', 2, '2026-12-10');
INSERT INTO person_wbc (person_wbc_id, person_id, birth_weight) VALUES (1, 2, 3150);

INSERT INTO anc_preg_care_location (anc_preg_care_location_id, anc_preg_care_location_name) VALUES
  (1, 'ในสถานบริการ'), (2, 'เยี่ยมบ้าน'), (3, 'สถานบริการอื่น');
INSERT INTO person_anc_preg_care (person_anc_preg_care_id, person_anc_id, care_date, care_time, preg_care_number,
                                  real_preg_care, anc_preg_care_location_id, bps, bpd, rr, temperature,
                                  uterus_level_normal, lochia_normal, nipple_normal, perineum_normal, albumin_level,
                                  sugar_level, advice_text) VALUES
  (1, 1, '2026-12-11', '10:30:00', 1, 'Y', 2, 118, 76, 20, 36.8, 'Y', 'Y', 'Y', 'Y', 'ปกติ', 'ปกติ',
   'แนะนำการเลี้ยงลูกด้วยนมแม่');

INSERT INTO ovst (hos_guid, vn, hn, an, vstdate, vsttime, doctor, pttype, spclty, hcode, cur_dep, staff) VALUES
  ('{0B5D4E8A-0006-4C8A-9E2A-6A1F00000006}', '691210064500', '000012349', '690000012', '2026-12-10', '06:45:00',
   '0003', '89', '10', '99901', '002', 'wanpen');
INSERT INTO ipt (an, vn, hn, regdate, regtime, ward, spclty, pttype) VALUES
  ('690000012', '691210064500', '000012349', '2026-12-10', '06:45:00', '01', '10', '89');

INSERT INTO person_labour_place (person_labor_place_id, person_labour_place_name) VALUES
  (1, 'โรงพยาบาล'), (2, 'สถานีอนามัย'), (3, 'บ้าน'), (4, 'ระหว่างทาง');
INSERT INTO person_labour_type (person_labour_type_id, person_labour_type_name) VALUES
  (1, 'คลอดปกติ'), (2, 'ผ่าท้องคลอด'), (3, 'ใช้คีม'), (4, 'เครื่องดูดสุญญากาศ');
INSERT INTO person_labour_doctor_type (person_labour_doctor_type_id, person_labour_doctor_type_name) VALUES
  (1, 'แพทย์'), (2, 'พยาบาล'), (3, 'ผดุงครรภ์โบราณ');
INSERT INTO person_labour_birth_no (person_labour_birth_no_id, person_labour_birth_no_name) VALUES
  (1, 'เดี่ยว'), (2, 'แฝดคนที่ 1'), (3, 'แฝดคนที่ 2');
INSERT INTO labor_ba (labor_ba_id, labor_ba_name) VALUES (1, 'ไม่มี'), (2, 'มี');
INSERT INTO thalassaemia_location_type (thalassaemia_location_type_id, thalassaemia_location_type_name) VALUES
  (1, 'ตรวจที่นี่'), (2, 'ตรวจที่อื่น');
INSERT INTO er_oper_code (er_oper_code, name) VALUES (1, 'ทำแผล'), (2, 'ตัดสายสะดือ');
INSERT INTO person_labour (person_id, gravida, baby_no, person_labour_place_id, labour_hospcode, person_labour_type_id,
                           person_labour_doctor_type_id, ga, birth_weight, body_weight, body_length, head_length,
                           person_labour_birth_no_id, labor_ba_id, has_asphyxia, has_vitk, apgar_score_1,
                           apgar_score_5, labour_status) VALUES
  (2, 2, 1, 1, '99900', 1, 1, 39, 3150, 3.150, 50.0, 34.0, 1, 1, 'N', 'Y', 8, 9, 'Y');

INSERT INTO s_drugitems (icode, name, income, unitprice, istatus) VALUES
  ('1600001', 'วัคซีน BCG', '13', 120, 'Y'), ('1600002', 'วัคซีนตับอักเสบบี', '13', 80, 'Y');
INSERT INTO wbc_vaccine (wbc_vaccine_id, wbc_vaccine_name, wbc_vaccine_code, export_vaccine_code, icode, price) VALUES
  (1, 'BCG', 'BCG', '010', '1600001', 120), (2, 'HBV1', 'HBV1', '041', '1600002', 80);
INSERT INTO person_vaccine (person_vaccine_id, vaccine_name, vaccine_code, export_vaccine_code, vaccine_group) VALUES
  (1, 'BCG', 'BCG', '010', 'BCG'), (2, 'HBV1', 'HBV1', '041', 'HB');
INSERT INTO person_vaccine_group_lot (vaccine_group, vaccine_lot, vaccine_lot_active, expire_date) VALUES
  ('BCG', 'B2611A', 'Y', '2027-08-31'), ('BCG', 'B2604C', 'N', '2026-11-30'), ('HB', 'H2610', 'Y', '2027-10-31');

UPDATE onlineuser SET department = 'ห้องซักประวัติ' WHERE kskloginname = 'porntip';
UPDATE onlineuser SET department = 'ห้องตรวจโรคทั่วไป' WHERE kskloginname = 'somchai';

INSERT INTO serial (name, serial_no) VALUES
  ('person_anc_preg_care_id', 1), ('person_wbc_service_id', 0), ('person_wbc_vaccine_detail_id', 0),
  ('ovst_diag_id', 0);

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

-- Special prevention and community service tick lists, and the ICD-10 formulas of the elderly window: types
-- for most tabs of the six special prevention windows (codes on both sides of the tabs' ranges included, and
-- types listed on several tabs), community service types for the name-word and code tabs, a principal
-- diagnosis of the open visit and a formula for elderly screening.
INSERT INTO pp_special_type (pp_special_type_id, pp_special_type_name, pp_special_code, pp_special_type_active,
                             hos_guid) VALUES
  (101, 'คัดกรองมะเร็งปากมดลูกด้วยวิธี Pap smear', '1B0041', 'Y', NULL),
  (102, 'คัดกรองมะเร็งเต้านมโดยเจ้าหน้าที่ (รหัสย่อย)', '1B00491', 'Y', NULL),
  (103, 'ผลคัดกรองมะเร็งปากมดลูก ปกติ', '1B30', 'Y', NULL),
  (104, 'ผลคัดกรองมะเร็งปากมดลูก ผิดปกติ', '1B35', 'Y', NULL),
  (105, 'ผลคัดกรองมะเร็งเต้านม พบก้อน', '1B41', 'Y', NULL),
  (106, 'ผลคัดกรองมะเร็งเต้านม ไม่ระบุผล', '1B410', 'Y', NULL),
  (107, 'ผลคัดกรอง (หมวดหลัก)', '1B3', 'Y', NULL),
  (108, 'คัดกรองภาวะซึมเศร้า 2Q ผลบวก', '1B0281', 'Y', NULL),
  (109, 'ประเมินโรคซึมเศร้า 9Q', '1B0282', 'Y', NULL),
  (110, 'ตรวจคัดกรองสายตาระยะไกล', '1B1130', 'Y', NULL),
  (111, 'ประเมินความเสี่ยงการหกล้ม มีความเสี่ยง', '1B1202', 'Y', NULL),
  (112, 'คัดกรองสมรรถภาพสมอง AMT ปกติ', '1B1220', 'Y', NULL),
  (113, 'คัดกรองสมรรถภาพสมอง AMT ผิดปกติ', '1B1223', 'Y', NULL),
  (114, 'ประเมินความเสี่ยงโรคหัวใจและหลอดเลือด ต่ำ', '1B1230', 'Y', NULL),
  (115, 'คัดกรองสายตาระยะใกล้ ปกติ', '1B1240', 'Y', NULL),
  (116, 'คัดกรองสุขภาพช่องปาก ปกติ', '1B1260', 'Y', NULL),
  (117, 'คัดกรองข้อเข่าเสื่อม ปกติ', '1B1270', 'Y', NULL),
  (118, 'ประเมินความสามารถในการดำเนินชีวิตประจำวัน (ADL) ปกติ', '1B1280', 'Y', NULL),
  (119, 'คัดกรองการกลั้นปัสสาวะ ปกติ', '1B1284', 'Y', NULL),
  (120, 'คัดกรองการกลั้นปัสสาวะ ผิดปกติ', '1B1285', 'Y', NULL),
  (121, 'คัดกรองภาวะโภชนาการผู้สูงอายุ ปกติ', '1K10', 'Y', NULL),
  (122, 'คัดกรองภาวะโภชนาการผู้สูงอายุ เสี่ยง', '1K11', 'Y', NULL),
  (123, 'ไม่สูบบุหรี่', '1B51', 'Y', NULL),
  (124, 'สูบบุหรี่', '1B52', 'Y', NULL),
  (125, 'สูบบุหรี่ 1-10 มวนต่อวัน', '1B501', 'Y', NULL),
  (126, 'ให้คำแนะนำเลิกบุหรี่แบบสั้น', '1B530', 'Y', NULL),
  (127, 'ติดตามผลการเลิกบุหรี่ 1 เดือน', '1B54', 'Y', NULL),
  (128, 'คัดกรองพัฒนาการเด็ก สมวัย', '1B260', 'Y', NULL),
  (129, 'คัดกรองพัฒนาการเด็ก สงสัยล่าช้า', '1B261', 'Y', NULL),
  (130, 'คัดกรองพัฒนาการเด็ก ล่าช้า', '1B262', 'Y', NULL),
  (131, 'เฝ้าระวังพัฒนาการด้านกล้ามเนื้อมัดเล็ก นอกช่วงวัย', '1B213', 'Y', NULL),
  (132, 'กระตุ้นพัฒนาการด้วย TEDA4I ครั้งที่ 1', '1B270', 'Y', NULL),
  (133, 'คัดกรองภาวะออทิสติก TDAS ปกติ', '1B800', 'Y', NULL),
  (134, 'คัดกรองปัญหาการดื่มสุรา AUDIT ไม่มีความเสี่ยง', '1B600', 'Y', NULL),
  (135, 'คัดกรองปัญหาการดื่มสุรา AUDIT เสี่ยงต่ำ', '1B601', 'Y', NULL),
  (136, 'ดื่มสุรา ไม่เกินวันละ 1 ดื่มมาตรฐาน', '1B620', 'Y', NULL),
  (137, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมเสี่ยง (ลดเหล้า)', '1C00', 'Y', NULL),
  (138, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมเสี่ยง (เลิกบุหรี่)', '1C01', 'Y', NULL),
  (139, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมการออกกำลังกาย', '1C10', 'Y', NULL),
  (140, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมการบริโภคอาหาร', '1C21', 'Y', NULL),
  (141, 'เข้าร่วมโปรแกรม NCDs Remission', '1I20', 'Y', NULL),
  (142, 'ตรวจคัดกรองไวรัสตับอักเสบบี', '1B0100', 'Y', NULL),
  (143, 'ตรวจคัดกรองมะเร็งลำไส้ใหญ่ด้วย FIT test', '1B0060', 'Y', NULL),
  (144, 'คัดกรองโรคซึมเศร้าในประชาชนทั่วไป', '1B0210', 'Y', NULL);

INSERT INTO pp_special_code (code, name, pp_special_code_group, pp_special_code_subgroup) VALUES
  ('1B30', 'ผลคัดกรองมะเร็งปากมดลูก ปกติ', 'คัดกรอง', 'มะเร็ง'),
  ('1B1220', 'คัดกรองสมรรถภาพสมอง AMT ปกติ', 'คัดกรอง', 'ผู้สูงอายุ'),
  ('1B52', 'สูบบุหรี่', 'พฤติกรรม', 'บุหรี่'),
  ('1B600', 'คัดกรองปัญหาการดื่มสุรา AUDIT ไม่มีความเสี่ยง', 'พฤติกรรม', 'สุรา'),
  ('1C21', 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมการบริโภคอาหาร', 'ปรับเปลี่ยนพฤติกรรม', 'NCDs');

INSERT INTO ovst_community_service_type (ovst_community_service_type_id, ovst_community_service_type_code,
                                         ovst_community_service_type_name) VALUES
  (101, '1A200', 'เยี่ยมหญิงตั้งครรภ์ที่บ้าน'),
  (102, '1A30', 'เยี่ยมผู้พิการที่บ้าน'),
  (103, '1A400', 'เยี่ยมเด็กอายุ 0-5 ปี'),
  (104, '1A420', 'เยี่ยมกลุ่มวัยแรงงานในสถานประกอบการ'),
  (105, '1A430', 'เยี่ยมผู้สูงอายุที่บ้าน'),
  (106, '1B000', 'ตรวจคัดกรองความเสี่ยงในชุมชน'),
  (107, '1F00', 'ให้บริการปรึกษาปัญหาครอบครัว'),
  (108, '1G00', 'ตรวจสุขภาพฟันในชุมชน'),
  (109, '1H01', 'ตรวจสุขภาพนักเรียนชั้นประถมศึกษา'),
  (110, '1H02', 'ตรวจสุขภาพนักเรียนชั้นมัธยมศึกษา'),
  (111, '1I00', 'นวดไทยเพื่อการรักษาที่บ้าน'),
  (112, '1C3', 'ให้คำปรึกษาปรับเปลี่ยนพฤติกรรมสุขภาพ'),
  (113, '1C30', 'ติดตามการปรับเปลี่ยนพฤติกรรมสุขภาพ'),
  (114, '1C4', 'ประเมินผลการปรับเปลี่ยนพฤติกรรมสุขภาพ'),
  (115, '1C40', 'ประเมินผลการปรับเปลี่ยนพฤติกรรมสุขภาพ ครั้งที่ 2');

INSERT INTO icd101 (code, name, tname, active_status) VALUES
  ('Z133', 'Special screening examination for mental and behavioural disorders', 'การคัดกรองสุขภาพจิต', 'Y'),
  ('Z138', 'Special screening examination for other specified diseases and disorders', 'การคัดกรองโรคอื่น', 'Y');

INSERT INTO icd10doctor (keyword, icdcode) VALUES
  ('คัดกรองผู้สูงอายุ', 'Z136'), ('คัดกรองผู้สูงอายุ', 'Z133'), ('คัดกรองผู้สูงอายุ', 'Z138');

INSERT INTO ovstdiag (ovst_diag_id, vn, icd10, hn, vstdate, vsttime, diagtype, icd103, hcode, doctor, hos_guid)
VALUES (1, '691212091530', 'Z000', '000012345', '2026-12-12', '09:15:30', '1', 'Z00', '99901', '0001',
        '{0B5D4E8A-0101-4C8A-9E2A-6A1F00000101}');

UPDATE serial SET serial_no = 1 WHERE name = 'ovst_diag_id';

-- ---------------------------------------------------------------------------------------------------------
-- Cardiovascular-risk and kidney-function alerts, PE codes and wards
-- ---------------------------------------------------------------------------------------------------------

INSERT INTO sys_var (sys_name, sys_value) VALUES
  ('dm_clinic_code', '001'), ('ht_clinic_code', '002'), ('lab_link_cr', 'Creatinine'), ('lab_link_tc', 'Cholesterol');

INSERT INTO clinicmember (clinicmember_id, hn, clinic, regdate, clinic_member_status_id) VALUES
  (1, '000012345', '002', '2019-03-02', 3), (2, '000012346', '001', '2015-07-20', 3),
  (3, '000012346', '002', '2016-01-11', 3);

-- earlier visits of the patient of the open visit, screened and with laboratory results
INSERT INTO ovst (hos_guid, vn, hn, vstdate, vsttime, doctor, hospmain, hospsub, pttype, spclty, hcode, cur_dep,
                  main_dep, staff, visit_type) VALUES
  ('{0B5D4E8A-0006-4C8A-9E2A-6A1F00000006}', '691005090000', '000012345', '2026-10-05', '09:00:00', '0001', '99900',
   '99901', '89', '01', '99901', '010', '010', 'porntip', 'I'),
  ('{0B5D4E8A-0007-4C8A-9E2A-6A1F00000007}', '690801090000', '000012345', '2026-08-01', '09:00:00', '0002', '99900',
   '99901', '89', '01', '99901', '010', '010', 'somchai', 'I'),
  ('{0B5D4E8A-0008-4C8A-9E2A-6A1F00000008}', '690701090000', '000012345', '2026-07-01', '09:00:00', '0001', '99900',
   '99901', '89', '01', '99901', '010', '010', 'porntip', 'I');
INSERT INTO vn_stat (vn, hn, vstdate, sex, age_y, pttype, spclty, pdx) VALUES
  ('691005090000', '000012345', '2026-10-05', '2', 58, '89', '01', 'I10'),
  ('690801090000', '000012345', '2026-08-01', '2', 58, '89', '01', 'I10'),
  ('690701090000', '000012345', '2026-07-01', '2', 58, '89', '01', 'I10');
INSERT INTO opdscreen (vn, hn, vstdate, bw, height, waist, bps, bpd, pulse, smoking_type_id, tc, hdl, ldl) VALUES
  ('691005090000', '000012345', '2026-10-05', 62, 156, 88, 150, 92, 78, 1, 230, 48, 141),
  ('690801090000', '000012345', '2026-08-01', 63, 156, 90, 165, 98, 80, 1, 250, 45, 160),
  ('690701090000', '000012345', '2026-07-01', 63, 156, 90, 138, 86, 76, 1, NULL, NULL, NULL);

INSERT INTO lab_items (lab_items_code, lab_items_name, lab_items_unit, lab_items_normal_value, active_status) VALUES
  (76, 'Creatinine', 'mg/dL', '0.5-1.1', 'Y'), (102, 'Cholesterol', 'mg/dL', '<200', 'Y'),
  (103, 'HDL', 'mg/dL', '>40', 'Y'), (104, 'LDL', 'mg/dL', '<130', 'Y');
INSERT INTO lab_head (lab_order_number, vn, hn, order_date, order_time, department, form_name, confirm_report) VALUES
  (1001, '691005090000', '000012345', '2026-10-05', '09:20:00', '010', 'เคมีคลินิก', 'Y'),
  (1002, '690801090000', '000012345', '2026-08-01', '09:25:00', '010', 'เคมีคลินิก', 'Y');
INSERT INTO lab_order (lab_order_number, lab_items_code, lab_order_result, confirm) VALUES
  (1001, 76, '1.1', 'Y'), (1001, 102, '230', 'Y'), (1001, 103, '48', 'Y'), (1001, 104, '141', 'Y'),
  (1002, 76, '1.0', 'Y'), (1002, 102, '250', 'Y');

-- the colour values are stored with red in the low byte
INSERT INTO colorchart_items (ch_id, ch_name, ch_color) VALUES
  (1, 'ต่ำ', 65280), (2, 'ปานกลาง', 65535), (3, 'สูง', 4227327), (4, 'สูงมาก', 255), (5, 'สูงอันตราย', 67457);
-- only the bands of the demo visits
INSERT INTO colorchart (colorchart_id, has, chronic, sex, age, smoke, bp, cholesterol, color) VALUES
  (1, 'Y', 'Y', '2', 50, 'N', 140, 200, 2), (2, 'Y', 'Y', '2', 50, 'N', 160, 240, 3),
  (3, 'N', 'Y', '2', 50, 'N', 120, 160, 1);

-- The HIS computes this risk in a stored function of its own; the demo has a made-up stand-in with the same
-- arguments, which is no risk model.
CREATE FUNCTION ThaiCVRiskCal(p_age INT, p_sex INT, p_dm INT, p_smoking INT, p_sbp DOUBLE, p_tc DOUBLE,
  p_hdl DOUBLE, p_ldl DOUBLE, p_waist DOUBLE, p_height DOUBLE) RETURNS DOUBLE DETERMINISTIC NO SQL
  RETURN ROUND(LEAST(60, GREATEST(1, (p_age - 30) * 0.4 + (p_sbp - 120) * 0.25 + p_dm * 5 + p_smoking * 4
    + p_sex * 2 + IFNULL(p_tc - 200, 0) * 0.05)), 2);

INSERT INTO pe_code (code, name, doctor, hos_guid) VALUES
  (1, 'รู้สึกตัวดี ไม่ซีด ไม่เหลือง', NULL, '2026-01-05 08:30:00'),
  (2, 'ปอด: เสียงหายใจปกติทั้งสองข้าง', NULL, '2026-01-05 08:31:10'),
  (3, 'หัวใจ: เต้นสม่ำเสมอ ไม่มีเสียงฟู่', '0002', '2026-02-11 10:02:45'),
  (4, 'ท้อง: นุ่ม กดไม่เจ็บ', '0001', '2026-03-20 13:15:00');

INSERT INTO ward (ward, name, spclty, bedcount, ward_active) VALUES
  ('01', 'หอผู้ป่วยในชาย', '01', 20, 'Y'), ('02', 'หอผู้ป่วยในหญิง', '01', 20, 'Y'), ('03', 'หอผู้ป่วยเด็ก', '12', 10, 'Y');

INSERT INTO serial (name, serial_no) VALUES ('pe_code', 4), ('ipt_oper_head_id', 0), ('ipt_oper_order_id', 0);

-- Look-up windows: parents' names and card numbers for the patient search, present-illness phrases and a few
-- drugs for the item find dialog.
UPDATE patient SET fathername = 'นายสมศักดิ์ ใจดี', mathername = 'นางบัวผัน ใจดี' WHERE hn = '000012345';
UPDATE patient SET fathername = 'นายทองอยู่ ทองคำ', mathername = 'นางเรไร ทองคำ' WHERE hn = '000012346';
UPDATE patient SET fathername = 'นายสุรชัย สุขสวัสดิ์', mathername = 'นางปิยะนุช สุขสวัสดิ์' WHERE hn = '000012347';

INSERT INTO ptcardno (hn, cardtype, cardno) VALUES
  ('000012345', '01', '1400100012345'), ('000012346', '01', '3400100054321'),
  ('000012347', '01', '1400100099887'), ('000012348', '01', '3400100077665');

INSERT INTO history_list (history_list_id, history_list_name, history_section) VALUES
  (101, 'ไข้ 2 วัน', 'HPI'), (102, 'ไข้สูง หนาวสั่น', 'HPI'), (103, 'ไอ มีเสมหะ 3 วัน', 'HPI'),
  (104, 'เจ็บคอ กลืนลำบาก', 'HPI'), (105, 'ปวดศีรษะ', 'HPI'), (106, 'มีไข้ต่ำ ๆ ตอนกลางคืน', 'HPI'),
  (107, 'ถ่ายเหลว 4 ครั้ง', 'HPI'), (108, 'ความดันโลหิตสูง', 'PMH'), (109, 'เบาหวาน', 'PMH');

INSERT INTO s_drugitems (icode, name, strength, units, drugnote, access_level, displaycolor, istatus) VALUES
  ('1000011', 'PARACETAMOL', '500 mg', 'TAB', 'ยาแก้ปวด ลดไข้', 1, 0, 'Y'),
  ('1000012', 'AMOXICILLIN', '500 mg', 'CAP', 'ยาปฏิชีวนะ', 1, 255, 'Y'),
  ('1000013', 'IBUPROFEN', '400 mg', 'TAB', 'ยาแก้ปวด', 1, 0, 'Y');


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

-- Clinic, history pages: the screening row of the open visit with its present-illness history (the line of the
-- nurse on duty is a protected "|" line), and two earlier anonymous-clinic records of other visits, so a record
-- made for the open visit takes the next numbers.
INSERT INTO opdscreen (vn, hn, vstdate, cc, hpi) VALUES
  ('691212091530', '000012345', '2026-12-12', 'มาตรวจสุขภาพประจำปี',
   '|ซักประวัติโดยพยาบาลเวรเช้า\nไข้ 2 วัน\nไอ มีเสมหะ 3 วัน');
INSERT INTO wx_opdscreen_clinic_anonymous (wx_opdscreen_clinic_anonymous_id, vn, hn, code_cn, screen_date, screen_time,
                                           staff, purpose_test, risk_test, decision_test, `now`, now_date, now_time,
                                           blood_more) VALUES
  (1, '690915101005', '000012345', '2026/3', '2026-09-15', '10:30:00', 'porntip', '0', '2', '0', '1', '2026-09-22',
   '09:00:00', '0'),
  (2, '691110083012', '000012345', '2027/4', '2026-11-10', '09:10:00', 'somchai', '6', '3', '0', '0', '2026-11-11',
   '13:00:00', '0');
INSERT INTO serial (name, serial_no) VALUES
  ('wx_opdscreen_clinic_anonymous_id', 2), ('wx_opdscreen_clinic_anonymous_code_cn', 4);

-- ---------------------------------------------------------------------------------------------------------
-- Report templates: the anonymous-clinic form that the main window prints for the open visit (P1 = the VN),
-- in the report engine's notation, with an event program that writes the visit's line
-- ---------------------------------------------------------------------------------------------------------
INSERT INTO reporttemplate (name, template, sqltext, script, script_dfm, sqlparam, ignore_presetvalue, report_group)
VALUES ('FORM-clinic_anonymous',
'object ppReport1: TppReport
  DataPipelineName = ''DBPipeline''
  PrinterSetup.DocumentName = ''FORM-clinic_anonymous''
  PrinterSetup.PaperName = ''A4''
  PrinterSetup.mmMarginBottom = 15000
  PrinterSetup.mmMarginLeft = 20000
  PrinterSetup.mmMarginRight = 20000
  PrinterSetup.mmMarginTop = 15000
  PrinterSetup.mmPaperHeight = 297000
  PrinterSetup.mmPaperWidth = 210000
  object ppTitleBand1: TppTitleBand
    mmHeight = 22000
    object ppLabel1: TppLabel
      UserName = ''FormTitle''
      Caption = ''แบบบันทึกการให้บริการคลินิกนิรนาม''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 20
      Font.Style = [fsBold]
      TextAlignment = taCentered
      Transparent = True
      mmHeight = 10000
      mmLeft = 0
      mmTop = 0
      mmWidth = 170000
    end
    object ppLine1: TppLine
      UserName = ''TitleLine''
      ParentWidth = True
      Position = lpBottom
      Weight = 1
      mmHeight = 20000
      mmLeft = 0
      mmTop = 0
      mmWidth = 170000
    end
  end
  object ppDetailBand1: TppDetailBand
    UserName = ''Detail''
    mmHeight = 40000
    object ppLabel2: TppLabel
      UserName = ''HnLabel''
      Caption = ''HN''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Font.Style = [fsBold]
      Transparent = True
      mmHeight = 7000
      mmLeft = 0
      mmTop = 2000
      mmWidth = 35000
    end
    object ppDBText1: TppDBText
      UserName = ''Hn''
      DataField = ''hn''
      DataPipelineName = ''DBPipeline''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Transparent = True
      mmHeight = 7000
      mmLeft = 40000
      mmTop = 2000
      mmWidth = 50000
    end
    object ppLabel3: TppLabel
      UserName = ''NameLabel''
      Caption = ''ชื่อ - สกุล''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Font.Style = [fsBold]
      Transparent = True
      mmHeight = 7000
      mmLeft = 0
      mmTop = 10000
      mmWidth = 35000
    end
    object ppDBText2: TppDBText
      UserName = ''PatientName''
      DataField = ''ptname''
      DataPipelineName = ''DBPipeline''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Transparent = True
      mmHeight = 7000
      mmLeft = 40000
      mmTop = 10000
      mmWidth = 120000
    end
    object ppLabel4: TppLabel
      UserName = ''DateLabel''
      Caption = ''วันที่รับบริการ''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Font.Style = [fsBold]
      Transparent = True
      mmHeight = 7000
      mmLeft = 0
      mmTop = 18000
      mmWidth = 35000
    end
    object ppDBText3: TppDBText
      UserName = ''VisitDate''
      DataField = ''vstdate''
      DataPipelineName = ''DBPipeline''
      DisplayFormat = ''dd/mm/yyyy''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Transparent = True
      mmHeight = 7000
      mmLeft = 40000
      mmTop = 18000
      mmWidth = 50000
    end
    object ppLabel5: TppLabel
      UserName = ''VisitLabel''
      Caption = ''การรับบริการ''
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Font.Style = [fsBold]
      Transparent = True
      mmHeight = 7000
      mmLeft = 0
      mmTop = 26000
      mmWidth = 35000
    end
    object ppVariable1: TppVariable
      UserName = ''VisitText''
      DataType = dtString
      Font.Name = ''TH SarabunPSK''
      Font.Size = 16
      Transparent = True
      mmHeight = 7000
      mmLeft = 40000
      mmTop = 26000
      mmWidth = 120000
    end
  end
  object ppFooterBand1: TppFooterBand
    mmHeight = 8000
    object ppSystemVariable1: TppSystemVariable
      UserName = ''PrintedAt''
      VarType = vtPrintDateTime
      DisplayFormat = ''dd/mm/yyyy hh:nn''
      Font.Name = ''Tahoma''
      Font.Size = 8
      Transparent = True
      mmHeight = 5000
      mmLeft = 0
      mmTop = 2000
      mmWidth = 60000
    end
    object ppSystemVariable2: TppSystemVariable
      UserName = ''PageNumber''
      VarType = vtPageSetDesc
      Font.Name = ''Tahoma''
      Font.Size = 8
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 5000
      mmLeft = 110000
      mmTop = 2000
      mmWidth = 60000
    end
  end
  object raCodeModule1: TraCodeModule
    object raProgramInfo1: TraEventHandler
      ProgramName = ''VisitTextOnCalc''
      ComponentName = ''VisitText''
      EventName = ''OnCalc''
      Source =
        ''procedure VisitTextOnCalc(var Value: Variant);''#13#10''begin''#13#10''  Value := ''''VN '''' + DBPipeline[''''vn''''] + '''' อายุ '''' + IntToStr(DBPipeline[''''age_y'''']) + '''' ปี'''';''#13#10''  if not VarIsNull(DBPipeline[''''code_cn'''']) then''#13#10''    Value := Value + ''''  รหัส '''' + DBPipeline[''''code_cn''''];''#13#10''end;''
    end
  end
end
',
'select o.vn, o.hn, concat(p.pname, p.fname, "  ", p.lname) as ptname, o.vstdate, v.age_y, a.code_cn
from ovst o left join patient p on p.hn = o.hn left join vn_stat v on v.vn = o.vn
left join wx_opdscreen_clinic_anonymous a on a.vn = o.vn where o.vn = "VN"',
'', '', 'VN^255-2^', 'N', 'OPD');
