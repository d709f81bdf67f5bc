CREATE VIEW sales AS
SELECT a.x, b.y yy
FROM a, b -- join
WHERE a.k = b.k