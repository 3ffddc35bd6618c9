-- The nursing activities of the demo hospital's wards, for an image-server database that holds
-- db/image_server.sql. The sheets themselves are made by the program.

INSERT INTO ipt_oper_code_wx (ipt_oper_code, name, price, ward) VALUES
  ('W01-01', 'ทำแผลแห้ง', 50, '01'), ('W01-02', 'ทำแผลติดเชื้อ', 100, '01'), ('W01-03', 'ให้ออกซิเจน', 0, '01'),
  ('W01-04', 'ดูดเสมหะ', 30, '01'), ('W01-05', 'สวนปัสสาวะ', 80, '01'),
  ('W02-01', 'ทำแผลแห้ง', 50, '02'), ('W02-02', 'ฉีดยาเข้ากล้ามเนื้อ', 20, '02'), ('W02-03', 'ให้สารน้ำทางหลอดเลือดดำ', 60, '02');
