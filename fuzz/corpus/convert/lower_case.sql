create table t (
  id integer primary key,
  v real not null
)